/*
 * Converts between PNG bytes in memory and RGBA textures through libpng's png_image interface.
 * Reading goes through Decode, which checks signature and size, then either stops at the header or
 * unpacks the pixels; the public readers wrap it and pass on its error string. PngTexture checks
 * the header at once but leaves the pixels to a callback that owns the compressed bytes. Reading
 * and writing both flip the rows, because textures hold the bottom row first.
 */
#include "engine/render/PngImage.h"

#include <png.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  ///< empty when only the header was read, or on failure
    std::string error;
};

// A non-empty error marks failure, not a zero size: when the pixel data is broken, width and
// height have already been filled in.
Decoded Decode(std::span<const std::uint8_t> bytes, std::string_view name, bool headerOnly) {
    Decoded d;
    auto fail = [&](std::string_view why) {
        d.error = "cannot read picture \"" + std::string(name) + "\": " + std::string(why);
        return d;
    };
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return fail("not a PNG file");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return fail(image.message);
    image.format = PNG_FORMAT_RGBA;
    // Tested before the pixel buffer is allocated, so a header that claims a huge size costs no
    // memory.
    if (image.width == 0 || image.height == 0 || image.width > Texture::kMaxSize || image.height > Texture::kMaxSize) {
        png_image_free(&image);
        return fail("size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " is outside 1.." +
                    std::to_string(Texture::kMaxSize));
    }
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    if (headerOnly) {
        png_image_free(&image);
        return d;
    }
    // The size and stride macros read image.format, so it must be set first; a 3x2 RGBA picture
    // gives a stride of 12 and a buffer of 24 bytes.
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // A negative stride stores the rows bottom first, as textures keep them.
    if (!png_image_finish_read(&image, nullptr, d.rgba.data(), -stride, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        d.rgba.clear();
        return fail(why);
    }
    return d;
}

}  // namespace

PngDecodeResult DecodePng(std::span<const std::uint8_t> bytes, std::string_view name) {
    PngDecodeResult r;
    Decoded d = Decode(bytes, name, false);
    if (!d.error.empty()) {
        r.error = std::move(d.error);
        return r;
    }
    r.texture = Texture::FromPixels(std::string(name), d.width, d.height, std::move(d.rgba));
    if (!r.texture) r.error = "cannot read picture \"" + std::string(name) + "\": pixel data does not match its size";
    return r;
}

PngSize ReadPngSize(std::span<const std::uint8_t> bytes, std::string_view name) {
    Decoded d = Decode(bytes, name, true);
    return {d.width, d.height, std::move(d.error)};
}

std::shared_ptr<Texture> PngTexture(std::vector<std::uint8_t> bytes, std::string_view name, std::string& error) {
    PngSize size = ReadPngSize(bytes, name);
    if (!size.ok()) {
        error = std::move(size.error);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(std::string(name), size.width, size.height);
    texture->readable = false;
    // The file bytes sit behind a shared_ptr, so copies of the callback share one buffer. A failed
    // decode is logged and yields an empty vector.
    texture->SetPixelSource([file = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)),
                             picture = std::string(name)]() -> std::vector<std::uint8_t> {
        Decoded d = Decode(*file, picture, false);
        if (!d.error.empty()) Log::Error(d.error);
        return std::move(d.rgba);
    });
    return texture;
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
    // With a null buffer this call only works out the size; the second call writes the data and
    // sets size to the bytes used, to which the vector is then cut.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, data, -stride, nullptr)) return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, data, -stride, nullptr)) return {};
    out.resize(size);
    return out;
}

}  // namespace engine
