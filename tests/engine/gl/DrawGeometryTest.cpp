// The CPU shapes of the renderer, headless.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/gl/DrawGeometry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {
namespace {

// Compares the shapes the renderer builds on the CPU with values worked out by hand, so no GL
// context is needed. Quads, meshes and line strips are appended to a DrawGeometry, whose vertex
// and index lists are then read back; radial fans, sliced parts and the view test hand their
// results straight back. The radial test has no table of expected shapes: it samples a grid, uses
// Cross through InFan to tell on which side of the triangle edges a point lies, and holds that
// against the image's own hit test.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Tries the triangles (fan[0], fan[i], fan[i + 1]) in turn. A point is outside one only when its
// three cross products have mixed signs, so either winding works and a point on an edge, where a
// product is 0, counts as inside. Fewer than three points make no triangle and give false.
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
    // Each method is tried turning both ways, with amounts from a thin wedge of 0.05 up to 0.85.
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
        // With fewer points InFan would say false everywhere and the mismatch count below would
        // hide the real cause.
        ASSERT_GE(fan.size(), 3u);
        int wrong = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                // Samples are cell centres of the unit square, 0.0125 to 0.9875, so none falls on
                // the outer border, where the two tests could disagree by rounding.
                Vector2 p{(x + 0.5f) / 40, (y + 0.5f) / 40};
                if (InFan(fan, p) != image.IsPointFilled(p)) ++wrong;
            }
        EXPECT_LE(wrong, 2) << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount "
                            << c.amount;  // points on the very edge may round either way
    }
    // Nothing filled must give no points at all, not a fan of zero area.
    image.SetFillAmount(0);
    EXPECT_TRUE(RadialFillFan(image).empty());
}

TEST(DrawGeometry, AspectFitAndQuadCorners) {
    // The larger side shrinks and the result is centred: at aspect 1 a 200 x 100 rect keeps its
    // height, becomes 100 wide and starts at (200 - 100) / 2 = 50. The second case does the same
    // vertically, 100 / 2 = 50 high from y = 75.
    Rect fitted = FitAspect({0, 0, 200, 100}, 1);
    EXPECT_EQ(fitted, (Rect{50, 0, 100, 100}));
    EXPECT_EQ(FitAspect({0, 0, 100, 200}, 2), (Rect{0, 75, 100, 50}));

    DrawGeometry g;
    Matrix4x4 m = Matrix4x4::TRS({10, 20, 0}, Quaternion::Identity(), {2, 2, 1});
    g.AddQuad(m, {0, 0, 1, 1}, {0, 0, 1, 1}, PackColor(Color::White()));
    ASSERT_EQ(g.vertices.size(), 4u);
    // Vertex 2 is the corner opposite vertex 0: (1, 1) scaled by 2 and moved by (10, 20). Both
    // triangles share that diagonal, as the indices below show.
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
    // The mesh's own uvs run from 0 to 1 and are squeezed into this rect: u becomes 0.5 + u * 0.5
    // and v becomes 0.25 + v * 0.5.
    g.AddMesh(Matrix4x4::TRS({10, 20, 0}, Quaternion::Identity(), {2, 2, 1}), mesh, {0.5f, 0.25f, 0.5f, 0.5f},
              Color{0.5f, 1, 1, 0.5f});
    ASSERT_EQ(g.vertices.size(), 7u);
    EXPECT_EQ(g.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6})) << "indices follow the quad's vertices";
    // The mesh's second vertex, after the quad's four: x = 10 + 4 * 2 = 18, u = 0.5 + 1 * 0.5 = 1.
    // Red is 255 * 0.5 = 127.5, rounded up to 128.
    const DrawVertex& v = g.vertices[5];
    EXPECT_EQ(v.x, 18);
    EXPECT_EQ(v.y, 20);
    EXPECT_FLOAT_EQ(v.u, 1);
    EXPECT_FLOAT_EQ(v.v, 0.25f);
    EXPECT_EQ(v.rgba, (std::array<std::uint8_t, 4>{128, 128, 0, 128})) << "vertex colour times the tint";
    // The third vertex has u 0.5, so 0.5 + 0.5 * 0.5; its alpha is 100 * 0.5 = 50.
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
    // Each point of the line yields two vertices, one on either side. The absolute difference
    // leaves open which side comes first.
    EXPECT_NEAR(std::fabs(g.vertices[0].y - g.vertices[1].y), 2, 1e-5f);
    EXPECT_NEAR(std::fabs(g.vertices[2].y - g.vertices[3].y), 4, 1e-5f);
    EXPECT_EQ(g.vertices[0].rgba, PackColor(Color{1, 0, 0}));
    EXPECT_EQ(g.vertices[3].rgba, PackColor(Color{0, 0, 1}));
    EXPECT_EQ(g.indices.size(), 6u);
    line.loop = true;
    // Empties the batch, so the count below is the loop's own 3 segments * 6 indices without the 6
    // from the first strip.
    g.Clear();
    line.SetPositions(std::vector<Vector3>{{0, 0, 0}, {10, 0, 0}, {5, 8, 0}});
    AddLineStrip(g, line, {0, 0, 1});
    EXPECT_EQ(g.indices.size(), 18u) << "three segments with the closing one";
}

TEST(DrawGeometry, SlicedImagesKeepTheirBordersAndStretchTheRest) {
    Engine eng(std::make_unique<HeadlessBackend>());
    GameObject& root = CreateUIObject(eng.activeScene(), "Canvas");
    root.AddComponent<Canvas>();
    CanvasScaler& scaler = root.AddComponent<CanvasScaler>();
    // The image hangs below the canvas so that the scaler's reference density applies to its
    // borders.
    Image& image = CreateUIObject(eng.activeScene(), "panel", &root.transform()).AddComponent<Image>();
    image.type = Image::Type::Sliced;
    // A 20x10 sprite inside a 40x50 texture (so u and v scale differently), borders of
    // 4, 2, 6 and 3 pixels, 50 pixels per unit: twice as large on a 100-ppu canvas.
    image.sprite = Sprite::Create(Texture::Create("atlas", 40, 50), Rect{10, 5, 20, 10}, {0.5f, 0.5f}, 50, {4, 2, 6, 3});
    const Rect uv = image.sprite->uvRect();
    // The texture keeps the pixel border however the drawn border shrinks.
    const float us[4] = {0.25f, 0.35f, 0.6f, 0.75f}, vs[4] = {0.1f, 0.14f, 0.24f, 0.3f};

    // Expected edges come from border * referencePpu / 50. At 100 the left border is 4 * 2 = 8, so
    // the second x edge is -50 + 8 = -42; the right one is 6 * 2 = 12, giving 38. When both
    // borders exceed the size they shrink in proportion: at width 15, 8 + 12 = 20 scales by 0.75
    // to 6 and 9, which meet at -1.5. The empty middle column is then dropped, leaving 6 parts.
    struct Case {
        const char* what;
        Vector2 size;
        bool fillCenter;
        float referencePpu;
        std::array<float, 4> xs, ys;  // the part edges, pivot in the middle
        std::size_t parts;
    };
    const Case cases[] = {
        {"normal size", {100, 40}, true, 100, {-50, -42, 38, 50}, {-20, -16, 14, 20}, 9},
        {"reference of 50 ppu: borders in pixels", {100, 40}, true, 50, {-50, -46, 44, 50}, {-20, -18, 17, 20}, 9},
        {"centre left out", {100, 40}, false, 100, {-50, -42, 38, 50}, {-20, -16, 14, 20}, 8},
        {"narrower than both borders", {15, 40}, true, 100, {-7.5f, -1.5f, -1.5f, 7.5f}, {-20, -16, 14, 20}, 6},
        {"smaller than the borders both ways", {10, 5}, true, 100, {-5, -1, -1, 5}, {-2.5f, -0.5f, -0.5f, 2.5f}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No frame runs between these changes and SlicedParts, so the new values have to take
        // effect at the call itself.
        scaler.referencePixelsPerUnit = c.referencePpu;
        image.fillCenter = c.fillCenter;
        image.rectTransform().SetSizeDelta(c.size);
        const std::vector<SlicePart> parts = SlicedParts(image, uv);
        EXPECT_EQ(parts.size(), c.parts);
        float area = 0;
        for (const SlicePart& p : parts) {
            // Finds the part's cell by matching both of its edges, which stays unambiguous when
            // the two inner edges coincide. The cell then picks the expected uvs, so the parts may
            // come in any order.
            int col = -1, row = -1;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(p.local.xMin() - c.xs[i]) < 1e-4f && std::fabs(p.local.xMax() - c.xs[i + 1]) < 1e-4f) col = i;
                if (std::fabs(p.local.yMin() - c.ys[i]) < 1e-4f && std::fabs(p.local.yMax() - c.ys[i + 1]) < 1e-4f) row = i;
            }
            ASSERT_TRUE(col >= 0 && row >= 0) << "part at " << p.local.x << "," << p.local.y << " size " << p.local.width
                                              << "x" << p.local.height << " is off the grid";
            EXPECT_FALSE(row == 1 && col == 1 && !c.fillCenter);
            EXPECT_NEAR(p.uv.xMin(), us[col], 1e-5f);
            EXPECT_NEAR(p.uv.xMax(), us[col + 1], 1e-5f);
            EXPECT_NEAR(p.uv.yMin(), vs[row], 1e-5f);
            EXPECT_NEAR(p.uv.yMax(), vs[row + 1], 1e-5f);
            area += p.local.width * p.local.height;
        }
        // Without the centre the sum falls short by the hole, 80 * 30 in the case above, so it is
        // compared only for filled images.
        if (c.fillCenter) {
            EXPECT_NEAR(area, c.size.x * c.size.y, 1e-2f) << "the parts tile the rect";
        }
    }

    // Only the border goes; the sprite's rect is unchanged, so the uv taken earlier still applies.
    // The image keeps the last case's size of 10 x 5.
    image.sprite->border = {};
    const std::vector<SlicePart> whole = SlicedParts(image, uv);
    ASSERT_EQ(whole.size(), 1u) << "no border: drawn as a Simple image";
    EXPECT_EQ(whole[0].local, image.rectTransform().rect());
    EXPECT_EQ(whole[0].uv, uv);
}

TEST(DrawGeometry, OnlyRectanglesWhollyOutsideTheViewAreCulled) {
    // A camera at the origin looking along +z, 60 degrees high, square, seeing z from 0.3 to 100.
    const Matrix4x4 view = Matrix4x4::Perspective(60, 1, 0.3f, 100);
    struct Case {
        const char* what;
        Vector3 at;
        Rect rect;
        bool culled;
    };
    // At z = 10 the view reaches 10 * tan(30°), about 5.77, to each side. The rect at x = -6.5
    // ends at -5.5 and so shows a strip, while the one at -9 ends at -8. The oversized rect has
    // all its corners outside, yet fills the view.
    const Case cases[] = {
        {"in front", {0, 0, 10}, {-1, -1, 2, 2}, false},
        {"reaching into view from the left", {-6.5f, 0, 10}, {-1, -1, 2, 2}, false},
        {"beside the view", {-9, 0, 10}, {-1, -1, 2, 2}, true},
        {"above the view", {0, 9, 10}, {-1, -1, 2, 2}, true},
        {"behind the camera", {0, 0, -5}, {-1, -1, 2, 2}, true},
        {"beyond the far plane", {0, 0, 150}, {-1, -1, 2, 2}, true},
        {"larger than the view", {0, 0, 10}, {-50, -50, 100, 100}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutsideView(view, Matrix4x4::TRS(c.at, Quaternion::Identity(), {1, 1, 1}), c.rect), c.culled) << c.what;
    // Seen edge-on, a rectangle that crosses the camera's plane is kept.
    const Matrix4x4 lying = Matrix4x4::TRS({0, -1, 0}, Quaternion::Euler(90, 0, 0), {1, 1, 1});
    // Turned by 90 degrees about x, the rect's y runs along z, from -20 to 20, one unit below the
    // camera. Its far corners are in view and its near ones behind, so corners behind the camera
    // must not get it culled.
    EXPECT_FALSE(OutsideView(view, lying, {-1, -20, 2, 40}));
}

}  // namespace
}  // namespace engine
