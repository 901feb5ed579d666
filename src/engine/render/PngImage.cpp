#include "engine/render/PngImage.h"

#include <png.h>

#include <cstring>

namespace engine {

PngDecodeResult DecodePng(std::span<const std::uint8_t> bytes, std::string_view name) {
    PngDecodeResult r;
    auto fail = [&](std::string_view why) {
        r.error = "cannot read picture \"" + std::string(name) + "\": " + std::string(why);
        return r;
    };
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return fail("not a PNG file");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return fail(image.message);
    image.format = PNG_FORMAT_RGBA;
    if (image.width == 0 || image.height == 0 || image.width > Texture::kMaxSize || image.height > Texture::kMaxSize) {
        png_image_free(&image);
        return fail("size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " is outside 1.." +
                    std::to_string(Texture::kMaxSize));
    }
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // A negative stride stores the rows bottom first, as textures keep them.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), -stride, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        return fail(why);
    }
    r.texture = Texture::FromPixels(std::string(name), static_cast<int>(image.width), static_cast<int>(image.height),
                                    std::move(pixels));
    if (!r.texture) return fail("pixel data does not match its size");
    return r;
}

std::vector<std::uint8_t> EncodePng(const Texture& texture) {
    if (!texture.hasPixels()) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(texture.width());
    image.height = static_cast<png_uint_32>(texture.height());
    image.format = PNG_FORMAT_RGBA;
    auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    png_alloc_size_t size = 0;
    const std::uint8_t* data = texture.pixels().data();
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, data, -stride, nullptr)) return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, data, -stride, nullptr)) return {};
    out.resize(size);
    return out;
}

}  // namespace engine
