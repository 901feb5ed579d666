// Texture pixels that come from a pixel source.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Pixels are four bytes each, red first and alpha last, with green and blue left at 0. Filled(2,
// 2, r) gives 16 bytes, which fits a 2x2 texture, while Filled(3, 2, r) gives 24 and does not.
std::vector<std::uint8_t> Filled(int width, int height, std::uint8_t r) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width * height * 4), 0);
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 3] = 255;
    return px;
}

}  // namespace

TEST(TextureSource, MakesThePixelsWhenReadAndAgainAfterTheyAreDropped) {
    Texture t("sourced", 2, 2);
    int made = 0;
    t.SetPixelSource([&] { ++made; return Filled(2, 2, 255); });
    // A source counts as having pixels before it has run, so this check must not trigger it.
    // holdsPixels further down differs: it is false once the made pixels are dropped, though the
    // source could make them again.
    EXPECT_TRUE(t.hasPixels());
    EXPECT_EQ(made, 0);
    const std::uint64_t revision = t.revision();
    EXPECT_EQ(t.GetPixel(1, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(t.pixels().size(), 16u);
    EXPECT_EQ(made, 1) << "held once made";
    EXPECT_EQ(t.revision(), revision) << "the same picture: nothing to upload again";
    t.ReleasePixels();
    EXPECT_FALSE(t.holdsPixels());
    EXPECT_EQ(t.GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(made, 2);
}

TEST(TextureSource, EditsReplaceTheSource) {
    // After SetPixel or SetPixels the source no longer makes this picture: dropping the pixels
    // must not bring the old one back.
    Texture edited("edited", 2, 2);
    edited.SetPixelSource([] { return Filled(2, 2, 255); });
    // One pixel changes and the other three must survive, so the source has to run before the edit
    // is applied.
    ASSERT_TRUE(edited.SetPixel(0, 0, Color(0, 1, 0, 1)));
    EXPECT_FALSE(edited.hasPixelSource());
    EXPECT_EQ(edited.GetPixel(1, 0), Color(1, 0, 0, 1)) << "the rest came from the source";

    Texture replaced("replaced", 2, 2);
    replaced.SetPixelSource([] { return Filled(2, 2, 255); });
    ASSERT_TRUE(replaced.SetPixels(Filled(2, 2, 0)));
    replaced.ReleasePixels();
    EXPECT_FALSE(replaced.hasPixels());
    EXPECT_EQ(replaced.GetPixel(0, 0), Color::Clear());
}

TEST(TextureSource, ASourceOfTheWrongSizeIsLoggedAndDropped) {
    Texture t("wrong", 2, 2);
    int made = 0;
    t.SetPixelSource([&] { ++made; return Filled(3, 2, 255); });
    LogCapture log;
    EXPECT_TRUE(t.pixels().empty());
    // The second read must not run the source again: the first failure drops it, so made stays at
    // 1.
    EXPECT_TRUE(t.pixels().empty());
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(t.hasPixels());
    EXPECT_TRUE(log.Contains("wrong")) << log.Text();
    EXPECT_FALSE(t.SetPixel(0, 0, Color::White()));
}

TEST(TextureSource, PreparedPixelsAreMadeOnceAheadAndReadAsIfMadeOnDemand) {
    Texture t("prepared", 2, 2);
    // Atomic so that the count stays valid if the source runs on another thread during
    // preparation.
    std::atomic<int> made = 0;
    t.SetPixelSource([&] { ++made; return Filled(2, 2, 128); });
    t.PreparePixels();
    t.PreparePixels();  // already under way
    // The read must give finished pixels whether or not the preparation has ended, and without a
    // second run of the source.
    EXPECT_EQ(t.GetPixel(0, 0), Color::FromBytes(128, 0, 0, 255));
    EXPECT_EQ(made, 1);
    t.PreparePixels();  // held now: nothing to do
    t.ReleasePixels();
    EXPECT_EQ(t.pixels().size(), 16u) << "made again on demand";
    EXPECT_EQ(made, 2);

    Texture plain("plain", 1, 1);
    plain.PreparePixels();  // neither pixels nor a source
    EXPECT_FALSE(plain.hasPixels());
}
