// The CPU shapes of the renderer, headless.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/gl/DrawGeometry.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {
namespace {

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool InFan(const std::vector<Vector2>& fan, Vector2 p) {
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
        float d1 = Cross(fan[0], fan[i], p), d2 = Cross(fan[i], fan[i + 1], p), d3 = Cross(fan[i + 1], fan[0], p);
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(DrawGeometry, RadialFillsCoverExactlyThePointsTheHitTestCallsFilled) {
    Engine eng(std::make_unique<HeadlessBackend>());
    Image& image = CreateUIObject(eng.activeScene(), "fill").AddComponent<Image>();
    image.type = ImageType::Filled;
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
    };
    const Case cases[] = {
        {FillMethod::Radial360, kRadialOriginBottom, true, 0.3f}, {FillMethod::Radial360, kRadialOriginTop, true, 0.6f},
        {FillMethod::Radial360, kRadialOriginLeft, false, 0.85f}, {FillMethod::Radial360, kRadialOriginRight, true, 0.05f},
        {FillMethod::Radial180, kRadialOriginBottom, true, 0.4f}, {FillMethod::Radial180, kRadialOriginLeft, false, 0.7f},
        {FillMethod::Radial90, 0, true, 0.5f},                    {FillMethod::Radial90, 2, false, 0.8f},
        {FillMethod::Radial90, 3, true, 0.33f},
    };
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.SetFillAmount(c.amount);
        std::vector<Vector2> fan = RadialFillFan(image);
        ASSERT_GE(fan.size(), 3u);
        int wrong = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                Vector2 p{(x + 0.5f) / 40, (y + 0.5f) / 40};
                if (InFan(fan, p) != image.IsPointFilled(p)) ++wrong;
            }
        EXPECT_LE(wrong, 2) << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount "
                            << c.amount;  // points on the very edge may round either way
    }
    image.SetFillAmount(0);
    EXPECT_TRUE(RadialFillFan(image).empty());
}

TEST(DrawGeometry, AspectFitAndQuadCorners) {
    Rect fitted = FitAspect({0, 0, 200, 100}, 1);
    EXPECT_EQ(fitted, (Rect{50, 0, 100, 100}));
    EXPECT_EQ(FitAspect({0, 0, 100, 200}, 2), (Rect{0, 75, 100, 50}));

    DrawGeometry g;
    Matrix4x4 m = Matrix4x4::TRS({10, 20, 0}, Quaternion::Identity(), {2, 2, 1});
    g.AddQuad(m, {0, 0, 1, 1}, {0, 0, 1, 1}, PackColor(Color::White()));
    ASSERT_EQ(g.vertices.size(), 4u);
    EXPECT_EQ(g.vertices[2].x, 12);
    EXPECT_EQ(g.vertices[2].y, 22);
    EXPECT_EQ(g.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST(DrawGeometry, OwnMeshesJoinABatchTintedWithTheirUvsMappedIntoTheTexture) {
    UIMesh mesh;
    mesh.AddVertex({0, 0, 0}, {0, 0}, {255, 128, 0, 255});
    mesh.AddVertex({4, 0, 0}, {1, 0}, {255, 128, 0, 255});
    mesh.AddVertex({0, 4, 0}, {0.5f, 1}, {0, 0, 255, 100});
    mesh.AddTriangle(0, 1, 2);
    DrawGeometry g;
    g.AddQuad(Matrix4x4{}, {0, 0, 1, 1}, {0, 0, 1, 1}, PackColor(Color::White()));
    g.AddMesh(Matrix4x4::TRS({10, 20, 0}, Quaternion::Identity(), {2, 2, 1}), mesh, {0.5f, 0.25f, 0.5f, 0.5f},
              Color{0.5f, 1, 1, 0.5f});
    ASSERT_EQ(g.vertices.size(), 7u);
    EXPECT_EQ(g.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6})) << "indices follow the quad's vertices";
    const DrawVertex& v = g.vertices[5];
    EXPECT_EQ(v.x, 18);
    EXPECT_EQ(v.y, 20);
    EXPECT_FLOAT_EQ(v.u, 1);
    EXPECT_FLOAT_EQ(v.v, 0.25f);
    EXPECT_EQ(v.rgba, (std::array<std::uint8_t, 4>{128, 128, 0, 128})) << "vertex colour times the tint";
    EXPECT_FLOAT_EQ(g.vertices[6].u, 0.75f);
    EXPECT_EQ(g.vertices[6].rgba[3], 50);
}

TEST(DrawGeometry, LineStripsFaceTheCameraWithWidthsAndColoursAlongTheLine) {
    Engine eng(std::make_unique<HeadlessBackend>());
    LineRenderer& line = eng.activeScene().CreateGameObject("line").AddComponent<LineRenderer>();
    line.SetPositions(std::vector<Vector3>{{0, 0, 0}, {10, 0, 0}});
    line.startWidth = 2;
    line.endWidth = 4;
    line.startColor = Color{1, 0, 0};
    line.endColor = Color{0, 0, 1};
    DrawGeometry g;
    AddLineStrip(g, line, {0, 0, 1});
    ASSERT_EQ(g.vertices.size(), 4u);
    EXPECT_NEAR(std::fabs(g.vertices[0].y - g.vertices[1].y), 2, 1e-5f);
    EXPECT_NEAR(std::fabs(g.vertices[2].y - g.vertices[3].y), 4, 1e-5f);
    EXPECT_EQ(g.vertices[0].rgba, PackColor(Color{1, 0, 0}));
    EXPECT_EQ(g.vertices[3].rgba, PackColor(Color{0, 0, 1}));
    EXPECT_EQ(g.indices.size(), 6u);
    line.loop = true;
    g.Clear();
    line.SetPositions(std::vector<Vector3>{{0, 0, 0}, {10, 0, 0}, {5, 8, 0}});
    AddLineStrip(g, line, {0, 0, 1});
    EXPECT_EQ(g.indices.size(), 18u) << "three segments with the closing one";
}

}  // namespace
}  // namespace engine
