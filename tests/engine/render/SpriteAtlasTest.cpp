#include "engine/render/SpriteAtlas.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

/// A texture whose every pixel is distinct: red = x, green = y, blue = `tag`.
std::shared_ptr<Texture> Numbered(int w, int h, int tag) {
    auto t = Texture::Create("numbered", w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, Color{x / 255.0f, y / 255.0f, tag / 255.0f, 1});
    return t;
}

/// The atlas pixel that the packed sprite shows at pixel (x, y) of its own area.
Color At(const Sprite& s, int x, int y) {
    return s.texture->GetPixel(static_cast<int>(s.rect.x) + x, static_cast<int>(s.rect.y) + y);
}

TEST(SpriteAtlas, PicturesAreCopiedWithTheirEdgesRepeatedAndSpritesKeepTheirShape) {
    auto a = Numbered(40, 10, 1), b = Numbered(16, 30, 2);
    const Sprite wholeA = Sprite::Create(a, std::nullopt, {0.5f, 0}, 64);
    const Sprite partB = Sprite::Create(b, Rect{4, 6, 8, 12}, {0.25f, 0.75f}, 20, {1, 2, 3, 4});
    const Sprite again = Sprite::Create(a, std::nullopt, {0, 0}, 10);  // the same area as wholeA
    const Sprite sprites[] = {wholeA, partB, again};
    SpriteAtlas atlas = PackSprites(sprites, "atlas");

    ASSERT_TRUE(atlas.texture);
    ASSERT_EQ(atlas.sprites.size(), 3u);
    for (const Sprite& s : atlas.sprites) EXPECT_EQ(s.texture, atlas.texture);
    EXPECT_EQ(atlas.sprites[0].rect.x, atlas.sprites[2].rect.x) << "one copy of a shared area";
    EXPECT_EQ(atlas.sprites[0].rect.y, atlas.sprites[2].rect.y);

    // Sizes, pivots, densities and borders are the originals'; so is every pixel.
    for (std::size_t i = 0; i < 3; ++i) {
        const Sprite& before = sprites[i];
        const Sprite& after = atlas.sprites[i];
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.pivot, before.pivot);
        EXPECT_EQ(after.border, before.border);
        EXPECT_EQ(after.localBounds().width, before.localBounds().width);
        const int w = static_cast<int>(before.rect.width), h = static_cast<int>(before.rect.height);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(At(after, x, y), before.texture->GetPixel(static_cast<int>(before.rect.x) + x,
                                                                     static_cast<int>(before.rect.y) + y))
                    << "sprite " << i << " at " << x << ", " << y;
        // The gutter repeats the nearest edge pixel, as clamped sampling of the original would.
        for (int g = 1; g <= kAtlasGutter; ++g) {
            EXPECT_EQ(At(after, -g, -g), At(after, 0, 0));
            EXPECT_EQ(At(after, w - 1 + g, h / 2), At(after, w - 1, h / 2));
            EXPECT_EQ(At(after, w / 2, h - 1 + g), At(after, w / 2, h - 1));
        }
    }
}

TEST(SpriteAtlas, SpritesThatCannotShareATextureAreLeftAsTheyAre) {
    auto repeating = Numbered(8, 8, 3);
    repeating->wrapMode = WrapMode::Repeat;
    auto point = Numbered(8, 8, 4);
    point->filterMode = FilterMode::Point;
    const Sprite sprites[] = {Sprite::Create(Numbered(8, 8, 5)), Sprite::Create(repeating), Sprite::Create(point),
                              Sprite::Create(nullptr, Rect{0, 0, 10, 10})};
    SpriteAtlas atlas = PackSprites(sprites, "atlas");
    ASSERT_TRUE(atlas.texture);
    EXPECT_EQ(atlas.sprites[0].texture, atlas.texture);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(atlas.sprites[i].texture, sprites[i].texture) << i;
    EXPECT_FALSE(PackSprites({}, "empty").texture);
}

}  // namespace
}  // namespace engine
