#pragma once
// The texture a video player draws its pictures into: one CPU buffer rewritten in place for
// each new picture (no allocation per frame); revision() tells the GPU backend to upload it.

#include <cstdint>
#include <span>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

class VideoTexture final : public Texture {
public:
    /// A black, opaque picture of the given size.
    VideoTexture(std::string name, int width, int height);

    /// The RGBA8 bytes to overwrite, bottom row first (the buffer is restored if the backend
    /// released it). Call MarkChanged once written.
    std::span<std::uint8_t> BeginWrite();
    void MarkChanged() { ++revision_; }
};

}  // namespace engine
