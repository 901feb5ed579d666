/*
 * Implements textures whose RGBA8 bytes are either held in CPU memory or made on demand by a
 * source function. Reads go through pixels(), which fills the held buffer from the source, or from
 * the result of an earlier PreparePixels. Writes drop the source, because it would bring back the
 * old picture, and raise the revision. Making the same picture again leaves the revision alone.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Clamps to 0..kMaxSize after logging, so a width of 20000 becomes 16384 and -5 becomes 0.
int ClampSize(const std::string& name, const char* what, int v) {
    if (v >= 0 && v <= Texture::kMaxSize) return v;
    int clamped = std::clamp(v, 0, Texture::kMaxSize);
    Log::Error("texture \"" + name + "\": " + what + " " + std::to_string(v) + " is outside 0.." +
               std::to_string(Texture::kMaxSize) + "; using " + std::to_string(clamped));
    return clamped;
}

// Rounds to nearest after clamping: 0.5 gives 127.5 and so 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// The member name is declared before the sizes and so is initialised first, which lets ClampSize
// use it in its messages.
Texture::Texture(std::string textureName, int width, int height)
    : name(std::move(textureName)),
      width_(ClampSize(name, "width", width)),
      height_(ClampSize(name, "height", height)) {}

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height, Color fill) {
    auto t = std::make_shared<Texture>(std::move(name), width, height);
    std::size_t count = static_cast<std::size_t>(t->width_) * static_cast<std::size_t>(t->height_);
    const std::uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    t->pixels_.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) std::copy(px, px + 4, t->pixels_.begin() + static_cast<std::ptrdiff_t>(i * 4));
    return t;
}

// The byte count is checked against the clamped size, so a request wider than kMaxSize fails even
// when its bytes match the size asked for.
std::shared_ptr<Texture> Texture::FromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba) {
    auto t = std::make_shared<Texture>(std::move(name), width, height);
    if (!t->SetPixels(std::move(rgba))) return nullptr;
    return t;
}

void Texture::PreparePixels() const {
    if (!pixels_.empty() || !source_ || prepared_.valid()) return;
    // The task captures a copy of the source and not the texture, so source_ may be replaced while
    // it runs.
    prepared_ = std::async(std::launch::async, [source = source_] { return source(); });
}

std::span<const std::uint8_t> Texture::pixels() const {
    if (pixels_.empty() && source_) {
        std::vector<std::uint8_t> made = prepared_.valid() ? prepared_.get() : source_();
        const std::size_t expected = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
        if (made.size() == expected) {
            pixels_ = std::move(made);
        } else {
            // A source that fails once fails again: stop asking it every frame.
            if (!made.empty())
                Log::Error("texture \"" + name + "\": its source made " + std::to_string(made.size()) +
                           " pixel bytes, expected " + std::to_string(expected));
            source_ = nullptr;
        }
    }
    return pixels_;
}

bool Texture::SetPixels(std::vector<std::uint8_t> rgba) {
    std::size_t expected = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    if (rgba.size() != expected) {
        Log::Error("texture \"" + name + "\": got " + std::to_string(rgba.size()) + " pixel bytes, expected " +
                   std::to_string(expected) + " (" + std::to_string(width_) + "x" + std::to_string(height_) + " RGBA8)");
        return false;
    }
    pixels_ = std::move(rgba);
    source_ = nullptr;
    // Discards a result prepared from the old source; if that task is still running, the
    // assignment waits for it.
    prepared_ = {};
    ++revision_;
    return true;
}

Color Texture::GetPixel(int x, int y) const {
    // Bounds are tested first so that a miss never runs the source; pixels() then fills pixels_,
    // which is indexed directly below.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels().empty()) return Color::Clear();
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return Color::FromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

bool Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels().empty()) return false;
    source_ = nullptr;
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
    ++revision_;
    return true;
}

// Swapping with an empty vector frees the memory, whereas clear() would keep the capacity.
void Texture::ReleasePixels() { std::vector<std::uint8_t>().swap(pixels_); }

}  // namespace engine
