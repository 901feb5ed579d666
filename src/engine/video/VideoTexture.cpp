/*
 * Keeps the pixel buffer at width × height × 4 bytes, refilling it only when its size differs.
 */
#include "engine/video/VideoTexture.h"

namespace engine {

VideoTexture::VideoTexture(std::string name, int width, int height) : Texture(std::move(name), width, height) {
    BeginWrite();
}

std::span<std::uint8_t> VideoTexture::BeginWrite() {
    const std::size_t size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    if (pixels_.size() != size) {
        pixels_.assign(size, 0);
        // Byte 3 of each pixel is alpha; 255 makes the zeroed picture opaque.
        for (std::size_t i = 3; i < size; i += 4) pixels_[i] = 255;
    }
    return pixels_;
}

}  // namespace engine
