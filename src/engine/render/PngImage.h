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

/// A PNG file's size, read from its header without decoding the picture.
struct PngSize {
    int width = 0, height = 0;
    std::string error;  ///< why the header is unusable, naming the picture; empty when fine
    [[nodiscard]] bool ok() const { return error.empty(); }
};
PngSize ReadPngSize(std::span<const std::uint8_t> bytes, std::string_view name);

/// A not-readable texture of the picture's size whose pixels are decoded from `bytes` (kept
/// with it, still compressed) each time they are needed: nothing is decoded now. nullptr, with
/// the error in `error`, when the header is unusable; a picture whose data turns out broken
/// later logs the error when it is first read and has no pixels.
std::shared_ptr<Texture> PngTexture(std::vector<std::uint8_t> bytes, std::string_view name, std::string& error);

/// Encodes a texture's CPU pixels as an RGBA PNG; empty when the texture has no pixels.
std::vector<std::uint8_t> EncodePng(const Texture& texture);

}  // namespace engine
