/*
 * Sends small textures through EncodePng and DecodePng, and checks the lazy path in which
 * PngTexture keeps the encoded bytes and decodes them at the first pixel read. Failures are
 * checked at both moments: bytes refused up front give an error naming the picture, while damage
 * behind a readable header shows up at the first read as a log message. All pictures are made in
 * memory, so the tests need no files.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/PngImage.h"

using namespace engine;

TEST(PngImage, RoundTripKeepsPixelsAndTheirOrientation) {
    // Unequal sides and two different marks in opposite corners make flipped rows or swapped axes
    // show up in the byte comparison below.
    auto tex = Texture::Create("grid", 3, 2, Color::Black());
    tex->SetPixel(0, 0, Color(1, 0, 0, 1));         // lower-left red
    tex->SetPixel(2, 1, Color(0, 0, 1, 0.5f));      // upper-right half-transparent blue
    std::vector<std::uint8_t> png = EncodePng(*tex);
    ASSERT_FALSE(png.empty());
    PngDecodeResult back = DecodePng(png, "grid");
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.texture->width(), 3);
    EXPECT_EQ(back.texture->height(), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(back.texture->pixels().begin(), back.texture->pixels().end()),
              std::vector<std::uint8_t>(tex->pixels().begin(), tex->pixels().end()));
    EXPECT_EQ(back.texture->GetPixel(0, 0), Color(1, 0, 0, 1));
}

TEST(PngImage, BadBytesGiveAnErrorNamingThePicture) {
    std::vector<std::uint8_t> junk = {1, 2, 3};
    PngDecodeResult r = DecodePng(junk, "Charts/Demo/bg");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("Charts/Demo/bg"), std::string::npos);

    auto tex = Texture::Create("t", 4, 4, Color::White());
    std::vector<std::uint8_t> png = EncodePng(*tex);
    png.resize(png.size() / 2);  // truncated
    EXPECT_FALSE(DecodePng(png, "cut").ok());
}

TEST(PngImage, PngTexturesDecodeOnlyWhenTheirPixelsAreRead) {
    auto tex = Texture::Create("grid", 3, 2, Color::Black());
    tex->SetPixel(2, 1, Color(0, 0, 1, 1));
    std::string error;
    auto loaded = PngTexture(EncodePng(*tex), "Pictures/grid", error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->width(), 3);
    EXPECT_EQ(loaded->height(), 2);
    EXPECT_FALSE(loaded->readable);
    // holdsPixels tells whether decoded bytes are in memory now, while hasPixels also counts
    // pixels that can still be made from the kept file, so the two differ until the first read.
    EXPECT_FALSE(loaded->holdsPixels()) << "nothing decoded yet";
    EXPECT_TRUE(loaded->hasPixels());
    EXPECT_EQ(loaded->GetPixel(2, 1), Color(0, 0, 1, 1));
    EXPECT_TRUE(loaded->holdsPixels());
    loaded->ReleasePixels();
    EXPECT_EQ(loaded->GetPixel(2, 1), Color(0, 0, 1, 1)) << "decoded again from the kept file";

    EXPECT_FALSE(PngTexture({1, 2, 3}, "Pictures/junk", error));
    EXPECT_NE(error.find("Pictures/junk"), std::string::npos) << error;

    // A sound header over broken data: found out, and logged once, when first read.
    std::vector<std::uint8_t> png = EncodePng(*Texture::Create("t", 64, 64, Color::White()));
    // A PNG ends with a 12-byte IEND chunk, so cutting 20 bytes removes it and 8 bytes of what
    // precedes it, while the header with the size stays whole.
    png.resize(png.size() - 20);
    auto cut = PngTexture(png, "Pictures/cut", error);
    ASSERT_TRUE(cut);
    // The capture starts after PngTexture has succeeded, so the message it finds comes from the
    // read.
    LogCapture log;
    EXPECT_EQ(cut->GetPixel(0, 0), Color::Clear());
    EXPECT_FALSE(cut->hasPixels()) << "a source that failed is not asked again";
    EXPECT_TRUE(log.Contains("Pictures/cut")) << log.Text();
}
