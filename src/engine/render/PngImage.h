#pragma once
// PNG pictures to and from textures (8-bit RGBA, any PNG colour type in).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

struct PngDecodeResult {
    std::shared_ptr<Texture> texture;  ///< null on failure
    std::string error;                 ///< why it failed, naming the picture
    [[nodiscard]] bool ok() const { return texture != nullptr; }
};

/// Decodes a PNG file's bytes into a texture with CPU pixels (bottom row first).
PngDecodeResult DecodePng(std::span<const std::uint8_t> bytes, std::string_view name);

/// Encodes a texture's CPU pixels as an RGBA PNG; empty when the texture has no pixels.
std::vector<std::uint8_t> EncodePng(const Texture& texture);

}  // namespace engine
