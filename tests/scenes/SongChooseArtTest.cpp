// The selection screen's pictures: their sizes, pivots and where they are opaque, and the tile
// picture material drawn by the real renderer (offscreen): a picture is cropped to the tile's
// shape without distortion and cut to the triangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "GlTestSupport.h"
#include "scenes/SongChooseArt.h"

namespace {

using tovarin::scenes::SongChooseArt;

float AlphaAt(const engine::Sprite& s, float u, float v) {
    const engine::Texture& t = *s.texture;
    return t.GetPixel(static_cast<int>(u * static_cast<float>(t.width() - 1)),
                      static_cast<int>(v * static_cast<float>(t.height() - 1)))
        .a;
}

TEST(SongChooseArt, RankPicturesAreSquareCentredAndOpaqueOnlyInTheirBadge) {
    auto art = SongChooseArt::Make();
    const SongChooseArt::SpritePtr ranks[] = {art->rankD, art->rankC, art->rankB, art->rankA,
                                              art->rankGamma, art->rankSigma, art->rankCSigma};
    for (const auto& r : ranks) {
        ASSERT_TRUE(r && r->texture);
        SCOPED_TRACE(r->name);
        EXPECT_EQ(r->rect.width, r->rect.height);
        EXPECT_EQ(r->pivot, (engine::Vector2{0.5f, 0.5f}));
        EXPECT_GT(AlphaAt(*r, 0.5f, 0.5f), 0.8f);
        EXPECT_EQ(AlphaAt(*r, 0, 0), 0.0f);
        EXPECT_EQ(AlphaAt(*r, 1, 1), 0.0f);
    }
    // Each rank has a colour of its own: the mean colours of any two differ clearly.
    auto mean = [](const engine::Texture& t) {
        float r = 0, g = 0, b = 0, weight = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                engine::Color c = t.GetPixel(x, y);
                r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, weight += c.a;
            }
        return engine::Color{r / weight, g / weight, b / weight};
    };
    for (std::size_t i = 0; i < std::size(ranks); ++i)
        for (std::size_t j = i + 1; j < std::size(ranks); ++j) {
            engine::Color a = mean(*ranks[i]->texture), b = mean(*ranks[j]->texture);
            EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 0.05f)
                << ranks[i]->name << " and " << ranks[j]->name;
        }
    // Only the combo-perfect Sigma has the ring outside the badge.
    EXPECT_GT(AlphaAt(*art->rankCSigma, 0.5f, 0.95f), 0.5f);
    EXPECT_LT(AlphaAt(*art->rankSigma, 0.5f, 0.95f), 0.5f);
}

TEST(SongChooseArt, TilePicturesShareTheTriangleBox) {
    auto art = SongChooseArt::Make();
    for (const auto& s : {art->tileFrame, art->tileBacking}) {
        ASSERT_TRUE(s && s->texture);
        SCOPED_TRACE(s->name);
        EXPECT_EQ(s->pivot, (engine::Vector2{0.5f, 0.5f}));
        // The triangle's box plus a margin for the glow, the same for both.
        EXPECT_NEAR(s->size().y, SongChooseArt::kTileHeight + 0.24f, 0.01f);
        EXPECT_NEAR(s->size().x, SongChooseArt::kTileWidth + 0.24f, 0.01f);
        // Outside the triangle near the box's left corners: nothing.
        EXPECT_EQ(AlphaAt(*s, 0.12f, 0.95f), 0.0f);
        EXPECT_EQ(AlphaAt(*s, 0.12f, 0.05f), 0.0f);
    }
    // The frame is a line: opaque on the vertical right edge, clear in the middle.
    const float rightEdge = 0.5f + SongChooseArt::kTileWidth / 2 / art->tileFrame->size().x;
    EXPECT_GT(AlphaAt(*art->tileFrame, rightEdge, 0.5f), 0.9f);
    EXPECT_LT(AlphaAt(*art->tileFrame, 0.55f, 0.5f), 0.05f);
    // The backing fills the triangle.
    EXPECT_GT(AlphaAt(*art->tileBacking, 0.55f, 0.5f), 0.5f);
}

TEST(SongChooseArt, SlicedPicturesHaveBordersAndTheRestIsMade) {
    auto art = SongChooseArt::Make();
    for (const auto& s : {art->panel, art->segment}) {
        ASSERT_TRUE(s && s->texture);
        EXPECT_GT(s->border.x, 0);
        EXPECT_LT(s->border.x + s->border.z, s->rect.width) << s->name;
        EXPECT_GT(AlphaAt(*s, 0.5f, 0.5f), 0.99f) << s->name;
        EXPECT_LT(AlphaAt(*s, 0, 0), 0.5f) << s->name << ": rounded corner";
    }
    for (const auto& s : {art->lockIcon, art->coinIcon, art->arrowUp, art->playIcon, art->badge, art->purchaseBurst}) {
        ASSERT_TRUE(s && s->texture);
        EXPECT_EQ(s->pivot, (engine::Vector2{0.5f, 0.5f}));
        EXPECT_EQ(AlphaAt(*s, 0, 0), 0.0f) << s->name;
        float most = 0;
        for (int y = 0; y < s->texture->height(); y += 4)
            for (int x = 0; x < s->texture->width(); x += 4) most = std::max(most, s->texture->GetPixel(x, y).a);
        EXPECT_GT(most, 0.9f) << s->name;
    }
    // The keyhole is cut out of the lock's body.
    EXPECT_EQ(AlphaAt(*art->lockIcon, 0.5f, 46.0f / 127), 0.0f);
    ASSERT_TRUE(art->backdrop);
    EXPECT_EQ(art->backdrop->GetPixel(0, 0).a, 1.0f);
    ASSERT_TRUE(art->tilePictureMaterial);
    auto shader = engine::Shader::Find(art->tilePictureMaterial->shader);
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->passCount(), 1);
}

TEST(SongChooseArt, TilePictureMaterialCropsAndCutsASpritePictureToTheTriangle) {
    constexpr int kSize = 100;
    auto backend = engine::test::MakeOffscreenBackend(kSize, kSize);
    ASSERT_TRUE(backend);
    engine::Engine eng(std::move(backend));
    engine::Scene& scene = eng.activeScene();
    engine::GameObject& cg = scene.CreateGameObject("Main Camera");
    cg.tag = "MainCamera";
    cg.transform().SetPosition({0, 0, -10});
    auto& cam = cg.AddComponent<engine::Camera>();
    cam.projection = engine::CameraProjection::Orthographic;
    cam.orthographicSize = SongChooseArt::kTileHeight / 2;  // the box fills the height
    cam.backgroundColor = engine::Color::Black();

    // A wide picture, blue at both ends: cropped to the tall box, only its red and green
    // middle shows; stretched instead, blue would show at the apex.
    const engine::Color blue{0, 0, 1}, red{1, 0, 0}, green{0, 1, 0};
    auto picture = engine::Texture::Create("picture", 4, 1);
    for (int x = 0; x < 4; ++x) picture->SetPixel(x, 0, x == 1 ? red : x == 2 ? green : blue);
    picture->filterMode = engine::FilterMode::Point;
    auto art = SongChooseArt::Make();
    auto& r = scene.CreateGameObject("Images").AddComponent<engine::SpriteRenderer>();
    r.sprite = engine::Sprite::Create(picture, std::nullopt, {0.5f, 0.5f}, 4);
    r.drawMode = engine::SpriteDrawMode::Sliced;
    r.size = {SongChooseArt::kTileWidth, SongChooseArt::kTileHeight};
    r.material = art->tilePictureMaterial;
    eng.Frame();
    auto shot = engine::Graphics::ReadPixels(nullptr);
    ASSERT_TRUE(shot);

    // A point of the box (0..1 each way) on the screen.
    const float boxWidth = SongChooseArt::kTileWidth / SongChooseArt::kTileHeight * kSize;
    auto at = [&](float fx, float fy) {
        return shot->GetPixel(static_cast<int>(kSize / 2.0f + (fx - 0.5f) * boxWidth), static_cast<int>(fy * kSize));
    };
    auto near = [](engine::Color c, engine::Color want) {
        return std::abs(c.r - want.r) < 0.1f && std::abs(c.g - want.g) < 0.1f && std::abs(c.b - want.b) < 0.1f;
    };
    EXPECT_TRUE(near(at(0.15f, 0.5f), red)) << "near the apex";
    EXPECT_TRUE(near(at(0.9f, 0.5f), green)) << "near the right edge";
    EXPECT_TRUE(near(at(0.9f, 0.15f), green)) << "inside, low on the right";
    for (auto [fx, fy] : {std::pair{0.05f, 0.95f}, {0.05f, 0.05f}, {0.4f, 0.9f}, {0.4f, 0.1f}})
        EXPECT_TRUE(near(at(fx, fy), engine::Color::Black())) << "outside the triangle at " << fx << ", " << fy;
}

}  // namespace
