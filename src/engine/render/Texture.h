#pragma once
// Images for drawing: size, sampling settings and, optionally, a copy of the RGBA8 pixels in
// CPU memory. The GPU backend uploads the pixels and keeps its own object in `backendData`;
// `revision()` tells it when the pixels changed and must be uploaded again.

#include <cstdint>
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
    /// The backend's own object for this texture (GPU handle); the render data never reads it.
    std::shared_ptr<void> backendData;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    /// True when the pixels are held in CPU memory.
    [[nodiscard]] bool hasPixels() const { return !pixels_.empty(); }
    /// RGBA8 bytes, bottom row first (row y starts at byte (y*width)*4); empty without pixels.
    [[nodiscard]] std::span<const std::uint8_t> pixels() const { return pixels_; }
    /// Grows by one whenever the pixels change.
    [[nodiscard]] std::uint64_t revision() const { return revision_; }

    /// Replaces the pixels; false (logged, nothing changed) when the byte count is not width*height*4.
    bool SetPixels(std::vector<std::uint8_t> rgba);
    /// The pixel at (x, y), origin lower-left; clear black outside the image or without pixels.
    [[nodiscard]] Color GetPixel(int x, int y) const;
    /// Sets one pixel; false outside the image or without CPU pixels.
    bool SetPixel(int x, int y, Color c);
    /// Drops the CPU copy (after the upload) to save memory.
    void ReleasePixels();

protected:
    std::vector<std::uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    std::uint64_t revision_ = 0;
};

/// A texture that cameras draw into; it has no CPU pixels.
class RenderTexture final : public Texture {
public:
    RenderTexture(std::string name, int width, int height, bool withDepthBuffer = true)
        : Texture(std::move(name), width, height), depthBuffer(withDepthBuffer) {}

    static std::shared_ptr<RenderTexture> Create(std::string name, int width, int height, bool withDepthBuffer = true) {
        return std::make_shared<RenderTexture>(std::move(name), width, height, withDepthBuffer);
    }

    bool depthBuffer;
};

}  // namespace engine
