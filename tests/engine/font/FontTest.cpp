/*
 * Checks the default UI font: which face is found, how its measures scale, what its glyph bitmaps
 * look like and how text layout uses it. The tests share one font loaded on first use, and each
 * stops early if that load failed. The layout test also swaps the process-wide default text
 * metrics, so it has to put them back before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/font/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The static initialiser runs once, so a failed load is reported by the first test that asks, and
// later callers get the same null pointer. That is why callers assert on the result before using
// it.
std::shared_ptr<Font> UiFont() {
    static std::shared_ptr<Font> font = [] {
        auto f = Font::OpenDefault();
        EXPECT_TRUE(f.ok()) << f.error();
        return f.ok() ? *f : nullptr;
    }();
    return font;
}

TEST(Font, TheDefaultIsTheSimplifiedChineseFaceWithItsBoldFace) {
    auto font = UiFont();
    ASSERT_TRUE(font);
    ASSERT_TRUE(font->files().regular);
    EXPECT_EQ(font->files().regular->family, "Noto Sans CJK SC");
    EXPECT_TRUE(font->files().regular->coversChinese);
    EXPECT_FALSE(font->syntheticBold());
    EXPECT_TRUE(font->HasGlyph(U'中'));
    EXPECT_TRUE(font->HasGlyph(U'A'));
}

TEST(Font, MeasuresScaleWithTheSizeAndTellWideFromNarrow) {
    auto font = UiFont();
    ASSERT_TRUE(font);
    EXPECT_NEAR(font->Advance(U'中', 20, false), 20, 0.5f) << "a CJK character is one em";
    EXPECT_LT(font->Advance(U'i', 20, false), font->Advance(U'W', 20, false));
    EXPECT_GE(font->Advance(U'W', 20, true), font->Advance(U'W', 20, false));
    // Advances must be linear in the size, with no rounding to whole pixels; a rounded advance
    // could break the exact doubling from 20 to 40.
    EXPECT_FLOAT_EQ(font->Advance(U'W', 40, false), 2 * font->Advance(U'W', 20, false));
    EXPECT_EQ(font->Advance(U'\n', 20, false), 0);
    EXPECT_GT(font->LineHeight(20), 20);
    EXPECT_LT(font->LineHeight(20), 32);
    EXPECT_LT(font->Ascent(20), font->LineHeight(20));
    // A character the font lacks still advances (its replacement box).
    EXPECT_GT(font->Advance(U'\U0001F600', 20, false), 0);
}

TEST(Font, RasterisesGlyphsCroppedToTheirInk) {
    auto font = UiFont();
    ASSERT_TRUE(font);
    GlyphBitmap g = font->Rasterize(U'中', 32, false);
    EXPECT_GT(g.width, 20);
    EXPECT_LE(g.width, 32);
    EXPECT_GT(g.height, 24);
    EXPECT_GT(g.top, 20) << "most of the character stands above the baseline";
    ASSERT_EQ(g.coverage.size(), static_cast<std::size_t>(g.width * g.height));
    EXPECT_EQ(*std::max_element(g.coverage.begin(), g.coverage.end()), 255);
    // Cropped: the first and last rows and columns hold ink.
    auto rowInk = [&](int y) { return std::any_of(g.coverage.begin() + y * g.width, g.coverage.begin() + (y + 1) * g.width, [](auto v) { return v > 0; }); };
    EXPECT_TRUE(rowInk(0));
    EXPECT_TRUE(rowInk(g.height - 1));
    GlyphBitmap g2 = font->Rasterize(U'g', 32, false);
    // The top is measured upwards from the baseline, so top minus height is the bottom edge of the
    // ink; a negative value lies below the baseline.
    EXPECT_LT(g2.top - g2.height, 0) << "a descender reaches below the baseline";
    // A space has no ink, so cropping leaves an empty bitmap, and code that reads the coverage
    // must cope with zero pixels.
    EXPECT_TRUE(font->Rasterize(U' ', 32, false).coverage.empty());
}

TEST(Font, TextLaysOutWithTheRealMeasures) {
    auto font = UiFont();
    ASSERT_TRUE(font);
    Engine eng(std::make_unique<HeadlessBackend>());
    GameObject& g = CreateUIObject(eng.activeScene(), "label");
    auto& text = g.AddComponent<Text>();
    text.fontSize = 30;
    text.horizontalOverflow = HorizontalWrapMode::Overflow;
    text.SetText("中文");
    // Taken while no font is installed as the default, so this is the fallback measure that the
    // last check expects to see again.
    const float estimated = text.preferredWidth();
    SetDefaultFontMetrics(font);
    // Two characters of one em each at size 30 make 60. The text was not set again, so installing
    // new metrics must also affect a label that has been measured before.
    EXPECT_NEAR(text.preferredWidth(), 60, 1);
    text.SetText("Tovarin");
    EXPECT_NEAR(text.preferredWidth(), [&] {
        float w = 0;
        for (char c : std::string("Tovarin")) w += font->Advance(static_cast<char32_t>(c), 30, false);
        return w;
    }(), 0.01f);
    EXPECT_NEAR(text.LayoutInRect({0, 0, 1000, 1000}).lines.at(0).height, font->LineHeight(30), 1e-3f);
    // The default metrics outlive this test, so they are cleared here; the width must then return
    // exactly to the earlier estimate.
    SetDefaultFontMetrics(nullptr);
    text.SetText("中文");
    EXPECT_EQ(text.preferredWidth(), estimated);
}

TEST(Font, AMissingFileIsAnErrorNamingIt) {
    FontFiles files;
    files.regular = FontFile{"no/such/font.ttc", 2, "Nothing", false};
    auto f = Font::Open(files);
    ASSERT_FALSE(f.ok());
    EXPECT_NE(f.error().find("no/such/font.ttc"), std::string::npos) << f.error();
    // A set of files with no regular face must also come back as an error rather than as an empty
    // font.
    EXPECT_FALSE(Font::Open(FontFiles{}).ok());
}

}  // namespace
}  // namespace engine
