#include <gtest/gtest.h>

#include "engine/render/PngImage.h"

using namespace engine;

TEST(PngImage, RoundTripKeepsPixelsAndTheirOrientation) {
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
