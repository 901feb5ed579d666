/*
 * Sets up an offscreen GL backend with a virtual clock and compares rendered pictures with stored
 * PNG files. Making a backend also loads the shared font and installs it for text measuring, so
 * layout and drawing use the same glyphs. Problems are reported through the test framework, as a
 * recorded failure with a null result or as a failed assertion result, so callers have to check
 * what they get back.
 */
#include <gtest/gtest.h>

#include "GlTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/font/Font.h"
#include "engine/render/PngImage.h"
#include "engine/ui/Text.h"

namespace engine::test {

std::unique_ptr<SdlBackend> MakeOffscreenBackend(int width, int height) {
    // Has to come before the backend is created, because SDL reads this variable when it chooses
    // its video driver. The final 1 replaces a value already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlBackendOptions o;
    o.window.width = width;
    o.window.height = height;
    o.window.hidden = true;
    o.window.allowOffscreen = true;
    o.virtualClock = true;
    o.offscreenScreen = true;
    auto b = SdlBackend::Create(o);
    if (!b.ok()) {
        ADD_FAILURE() << "no GL ES 3.0 context offscreen: " << b.error();
        return nullptr;
    }
    (*b)->SetFont(TestFont());
    return std::move(b).value();
}

// The font is loaded once, but it is installed as the default metrics on every call. A test that
// changed or cleared the default therefore does not affect the next one that asks for the font.
std::shared_ptr<Font> TestFont() {
    static std::shared_ptr<Font> font = [] {
        auto f = Font::OpenDefault();
        if (!f.ok()) {
            ADD_FAILURE() << "no UI font: " << f.error();
            return std::shared_ptr<Font>();
        }
        return *f;
    }();
    SetDefaultFontMetrics(font);
    return font;
}

::testing::AssertionResult MatchesPicture(const Texture& picture, const std::string& name, int tolerance,
                                          int strayPixels) {
    namespace fs = std::filesystem;
    const fs::path reference = fs::path(TOVARIN_TEST_FIXTURES) / "gl" / (name + ".png");
    auto write = [&](const fs::path& path) {
        std::vector<std::uint8_t> png = EncodePng(picture);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                    static_cast<std::streamsize>(png.size()));
    };
    const char* update = std::getenv("TOVARIN_UPDATE_PICTURES");
    // Only the exact value 1 rewrites references. In that mode the comparison is skipped and the
    // result is a success, whatever the picture shows.
    if (update && std::string(update) == "1") {
        write(reference);
        return ::testing::AssertionSuccess() << "wrote " << reference;
    }
    std::ifstream in(reference, std::ios::binary);
    if (!in) return ::testing::AssertionFailure() << "no reference picture " << reference;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PngDecodeResult ref = DecodePng(bytes, name);
    if (!ref.ok()) return ::testing::AssertionFailure() << ref.error;
    const Texture& r = *ref.texture;
    if (r.width() != picture.width() || r.height() != picture.height())
        return ::testing::AssertionFailure() << "size " << picture.width() << "x" << picture.height() << ", reference "
                                             << r.width() << "x" << r.height();
    int worst = 0, off = 0;
    auto a = picture.pixels(), b = r.pixels();
    // Pixels are four bytes each. A pixel counts once, by its worst channel: differences of 3, 20,
    // 0 and 0 give 20, which is over a tolerance of 12 and adds one to the count.
    for (std::size_t i = 0; i < a.size(); i += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
        worst = std::max(worst, d);
        if (d > tolerance) ++off;
    }
    if (off <= strayPixels) return ::testing::AssertionSuccess();
    const fs::path actual = fs::path(name + ".actual.png");
    // Written only on a mismatch, as a relative path, so it lands in the folder the test was run
    // from; the message gives the absolute path.
    write(actual);
    return ::testing::AssertionFailure() << off << " pixels differ from " << reference << " by more than " << tolerance
                                         << " (worst " << worst << "); the picture is in " << fs::absolute(actual);
}

}  // namespace engine::test
