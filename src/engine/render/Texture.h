#pragma once
// Images for drawing: size, sampling settings and, optionally, a copy of the RGBA8 pixels in
// CPU memory. The GPU backend uploads the pixels and keeps its own object in `backendData`;
// `revision()` tells it when the pixels changed and must be uploaded again. A texture that is
// not `readable` gives up its CPU pixels once the GPU backend has uploaded them (headless, with
// nothing uploaded, it keeps them).
//
// A texture may have a pixel source instead of (or besides) its pixels: a function that makes
// them, e.g. by decoding the picture's file. Reading the pixels then makes them on demand, and
// a GPU backend may free the GPU copy of such a texture and make it again when it is next
// drawn. PreparePixels runs the source on another thread ahead of need, so that the
// pictures one frame needs are decoded side by side. Textures are not safe to use from
// several threads at once (PreparePixels' thread only runs a copy of the source).

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture {
public:
    /// Largest width or height accepted; larger requests are clamped (and logged).
    static constexpr int kMaxSize = 16384;

    /// A texture without CPU pixels (loaded straight to the GPU, or a render target). Sizes
    /// outside 0..kMaxSize are logged and clamped.
    Texture(std::string name, int width, int height);
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// A texture whose pixels are all `fill`, held in CPU memory.
    static std::shared_ptr<Texture> Create(std::string name, int width, int height, Color fill = Color::Clear());
    /// A texture holding `rgba` (width*height*4 bytes, bottom row first); nullptr, with an
    /// error naming the texture, when the byte count does not match.
    static std::shared_ptr<Texture> FromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba);

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;
    /// False lets the GPU backend drop the CPU pixels after uploading them, halving the memory
    /// of a picture that only gets drawn; reading them afterwards finds none, or has the pixel
    /// source make them again. New textures are readable; the content store's pictures are not
    /// (they have a pixel source). SetPixels on an uploaded texture uploads the new pixels and
    /// drops them again.
    bool readable = true;
    /// The backend's own object for this texture (GPU handle); the render data never reads it.
    std::shared_ptr<void> backendData;

    /// Makes the texture's pixels (width*height*4 bytes, bottom row first); empty when it cannot
    /// (it logs why).
    using PixelSource = std::function<std::vector<std::uint8_t>()>;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    /// True when the pixels can be read: held in CPU memory, or a pixel source makes them.
    [[nodiscard]] bool hasPixels() const { return !pixels_.empty() || source_ != nullptr; }
    /// True when the pixels are held in CPU memory now.
    [[nodiscard]] bool holdsPixels() const { return !pixels_.empty(); }
    /// True when a pixel source can make the pixels again.
    [[nodiscard]] bool hasPixelSource() const { return source_ != nullptr; }
    /// RGBA8 bytes, bottom row first (row y starts at byte (y*width)*4); made by the pixel
    /// source when not held (and held from then on); empty without pixels.
    [[nodiscard]] std::span<const std::uint8_t> pixels() const;
    /// Starts making the pixels from the pixel source on another thread; the next pixels()
    /// takes them (waiting for them if need be), so the pixels are the same, only ready
    /// sooner. Nothing happens when they are held, there is no source, or it has started.
    void PreparePixels() const;
    /// Grows by one whenever the pixels change (not when the source makes them again).
    [[nodiscard]] std::uint64_t revision() const { return revision_; }

    /// Sets where the pixels come from when they are not held; nullptr removes it. The held
    /// pixels, if any, stay: the source must make the same picture.
    void SetPixelSource(PixelSource source) { source_ = std::move(source); }
    /// Replaces the pixels and drops the pixel source (the picture is no longer the source's);
    /// false (logged, nothing changed) when the byte count is not width*height*4.
    bool SetPixels(std::vector<std::uint8_t> rgba);
    /// The pixel at (x, y), origin lower-left; clear black outside the image or without pixels.
    [[nodiscard]] Color GetPixel(int x, int y) const;
    /// Sets one pixel (dropping the pixel source, like SetPixels); false outside the image or
    /// without pixels.
    bool SetPixel(int x, int y, Color c);
    /// Drops the CPU copy (after the upload) to save memory; with a pixel source the pixels
    /// can be made again, without one they are gone.
    void ReleasePixels();

protected:
    mutable std::vector<std::uint8_t> pixels_;
    mutable PixelSource source_;
    mutable std::future<std::vector<std::uint8_t>> prepared_;  // PreparePixels' result to come
    int width_ = 0;
    int height_ = 0;
    std::uint64_t revision_ = 0;
};

/// Colour format of a render target. RGBA16F falls back to RGBA8 on a GPU that cannot
/// draw into half floats (logged once); `format` then still reads RGBA16F.
enum class RenderTextureFormat { RGBA8, RGBA16F };

/// A texture that cameras, blits and command lists draw into; it has no CPU pixels (read
/// them back with Graphics::ReadPixels). Temporary targets are shared through a pool:
/// GetTemporary hands out a free target of the same size, depth, format and filter, or a new
/// one; ReleaseTemporary gives it back. A released target the pool has not handed out again
/// for a few frames is dropped (with its GPU memory).
class RenderTexture final : public Texture {
public:
    /// `depthBits` is 0 (no depth buffer), 16 or 24; other values are rounded up to 16 or 24.
    RenderTexture(std::string name, int width, int height, int depthBits = 24,
                  RenderTextureFormat format = RenderTextureFormat::RGBA8);

    static std::shared_ptr<RenderTexture> Create(std::string name, int width, int height, int depthBits = 24,
                                                 RenderTextureFormat format = RenderTextureFormat::RGBA8) {
        return std::make_shared<RenderTexture>(std::move(name), width, height, depthBits, format);
    }

    /// A target from the pool (sizes below 1 become 1). Works without a GPU: the target has
    /// the right size and format, and drawing into it does nothing.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::RGBA8,
                                                       FilterMode filter = FilterMode::Bilinear);
    /// Gives a temporary target back; null, a target already released and one that did not
    /// come from GetTemporary are ignored (the latter logged).
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& target);

    [[nodiscard]] int depthBits() const { return depthBits_; }
    [[nodiscard]] bool depthBuffer() const { return depthBits_ > 0; }
    [[nodiscard]] RenderTextureFormat format() const { return format_; }
    /// True for a target handed out by GetTemporary and not yet released.
    [[nodiscard]] bool isTemporary() const { return temporary_; }

private:
    friend class TemporaryRenderTargets;
    int depthBits_;
    RenderTextureFormat format_;
    bool temporary_ = false;
};

}  // namespace engine
