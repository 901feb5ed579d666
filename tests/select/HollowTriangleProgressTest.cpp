// The progress ring: the mesh it builds from its fields, when it rebuilds, and what it draws.
#include <gtest/gtest.h>

#include "GlTestSupport.h"

#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/PngImage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"
#include "select/HollowTriangleProgress.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector2;

/// An overlay canvas holding one ring in a `size` x `size` rect whose lower-left corner is its
/// pivot, at (10, 10).
struct RingWorld {
    engine::Engine engine;
    // Points into the scene that `engine` owns, so it is valid only as long as this struct's
    // engine lives.
    HollowTriangleProgress* ring = nullptr;

    explicit RingWorld(std::unique_ptr<engine::Backend> backend, float size = 100) : engine(std::move(backend)) {
        engine.AddService<engine::UIEventSystem>(engine);
        engine::Scene& scene = engine.activeScene();
        engine::GameObject& canvas = engine::CreateUIObject(scene, "Canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::GameObject& g = engine::CreateUIObject(scene, "Ring", &canvas.transform());
        engine::RectTransform& rt = engine::EnsureRectTransform(g);
        // With both anchors at zero, the size delta is the rect's actual size. A size of 100 then
        // puts the ring's centre at (50, 50) in mesh coordinates and, after the offset of 10, at
        // (60, 60) on the canvas.
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({size, size});
        rt.SetAnchoredPosition({10, 10});
        ring = &g.AddComponent<HollowTriangleProgress>();
    }
    RingWorld() : RingWorld(std::make_unique<engine::HeadlessBackend>(320, 240)) {}

    // A changed field reaches the mesh only during a frame, so this runs one first. The result
    // refers to the ring's own mesh, which a later rebuild changes: copy it to compare two builds.
    const engine::UIMesh& Built() {
        engine.Frame();
        return ring->mesh();
    }
};

// Each segment is one quad of four vertices and the background takes `segments` of them, so the
// rest is fill. At the defaults 360 / 4 = 90 quads, less 60, leaves 30.
int FillQuads(const engine::UIMesh& mesh, int segments) { return static_cast<int>(mesh.vertices.size() / 4) - segments; }

Vector2 XY(const engine::UIVertex& v) { return {v.position.x, v.position.y}; }

TEST(HollowTriangleProgress, DefaultsDrawSixtyBackgroundSegmentsAndHalfTheRingFilledOverThem) {
    RingWorld w;
    const engine::UIMesh& mesh = w.Built();
    ASSERT_EQ(mesh.vertices.size(), 4u * (60 + 30));
    ASSERT_EQ(mesh.indices.size(), 6u * (60 + 30));
    // Counts vertices, not indices: 4 * 90 = 360, where the index list has 540 entries.
    EXPECT_EQ(w.ring->currentIndex, 360);

    const Vector2 centre{50, 50};
    const Color32 background{26, 26, 51, 51}, fill{0, 230, 255, 255};
    for (int q = 0; q < 90; ++q) {
        SCOPED_TRACE("quad " + std::to_string(q));
        // Quads 60 to 89 are the fill and retrace segments 0 to 29 with the same corners. Only the
        // colour differs, and their later place in the mesh puts them on top.
        const int segment = q % 60;
        const auto k = static_cast<std::uint32_t>(4 * q);
        const engine::UIVertex* v = &mesh.vertices[k];
        // Corners run inner start, outer start, outer end, inner end. One segment spans 360 / 60 =
        // 6 degrees, counted from the positive x axis.
        const float radii[4] = {40, 50, 50, 40};
        const float angles[4] = {6.0f * segment, 6.0f * segment, 6.0f * (segment + 1), 6.0f * (segment + 1)};
        const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int c = 0; c < 4; ++c) {
            const float a = angles[c] * engine::Mathf::Deg2Rad;
            const Vector2 expected{centre.x + radii[c] * std::cos(a), centre.y + radii[c] * std::sin(a)};
            EXPECT_LT((XY(v[c]) - expected).Magnitude(), 1e-3f) << "corner " << c;
            EXPECT_EQ(v[c].uv, uvs[c]);
            EXPECT_EQ(v[c].position.z, 0);
            EXPECT_EQ(v[c].color, q < 60 ? background : fill);
        }
        const std::vector<std::uint32_t> triangles(mesh.indices.begin() + 6 * q, mesh.indices.begin() + 6 * q + 6);
        // Both triangles share the diagonal from k to k + 2, and the exact order also fixes their
        // winding.
        EXPECT_EQ(triangles, (std::vector<std::uint32_t>{k, k + 1, k + 2, k + 2, k + 3, k}));
    }
    // The last fill segment ends at 180 degrees: on the negative x axis.
    EXPECT_NEAR(mesh.vertices[4 * 89 + 2].position.x, 0, 1e-3f);
    // Quad 89 is segment 29, so its outer end lies at 30 * 6 = 180 degrees: x = 50 - 50 = 0 and y
    // = 50.
    EXPECT_NEAR(mesh.vertices[4 * 89 + 2].position.y, 50, 1e-3f);
}

TEST(HollowTriangleProgress, ProgressIsClampedAndFillsTheNearestWholeNumberOfSegments) {
    struct Case {
        int segments;
        // `set` goes through SetProgress, and `stored` is what progress() returns after the clamp
        // to 0..1.
        float set, stored;
        // The progress times the segment count, rounded with ties to even: 7 * 0.2 = 1.4 gives 1.
        int fillQuads;
    };
    const Case cases[] = {
        {60, 0, 0, 0},       {60, 1, 1, 60},       {60, 1.7f, 1, 60},    {60, -0.3f, 0, 0},
        {60, 0.25f, 0.25f, 15}, {4, 0.625f, 0.625f, 2},  // 2.5 rounds to the even 2
        {4, 0.375f, 0.375f, 2},                           // 1.5 rounds to the even 2
        {7, 0.2f, 0.2f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.segments) + " segments, progress " + std::to_string(c.set));
        RingWorld w;
        // Written before the first frame, so the first build already uses it.
        w.ring->m_segments = c.segments;
        w.ring->SetProgress(c.set);
        EXPECT_FLOAT_EQ(w.ring->progress(), c.stored);
        const engine::UIMesh& mesh = w.Built();
        EXPECT_EQ(FillQuads(mesh, c.segments), c.fillQuads);
        EXPECT_EQ(w.ring->currentIndex, 4 * (c.segments + c.fillQuads));
    }
}

TEST(HollowTriangleProgress, RebuildsOnlyForARealChangeAndAlwaysTheSameMesh) {
    RingWorld w;
    // A copy on purpose: a reference would follow the rebuild below and compare the mesh with
    // itself.
    const engine::UIMesh first = w.Built();
    const auto builds = w.ring->rebuildCount();
    // Half is already the default, so this is no change. The next value is a different float, yet
    // too close to count as one.
    w.ring->SetProgress(0.5f);
    w.ring->SetProgress(0.5f + 1e-7f);  // within the tolerance
    EXPECT_FALSE(w.ring->verticesDirty());
    {
        engine::LogCapture log;
        w.ring->SetProgress(std::nanf(""));
        w.ring->SetProgress(INFINITY);
        EXPECT_TRUE(log.Contains("non-finite progress"));
    }
    // Infinity is refused, not clamped to 1 as a large finite value would be.
    EXPECT_FLOAT_EQ(w.ring->progress(), 0.5f);
    w.engine.Frame();
    EXPECT_EQ(w.ring->rebuildCount(), builds);

    // Forces a build with no field changed. An equal mesh shows that nothing is left over from the
    // build before.
    w.ring->SetVerticesDirty();
    EXPECT_EQ(w.Built(), first) << "a second build from the same fields";
    EXPECT_EQ(w.ring->rebuildCount(), builds + 1);

    w.ring->SetProgress(0.6f);
    // 0.6 * 60 = 36 segments, for just one more build.
    EXPECT_EQ(FillQuads(w.Built(), 60), 36);
    EXPECT_EQ(w.ring->rebuildCount(), builds + 2);
}

TEST(HollowTriangleProgress, BadFieldsDrawNothingOrABoundedRing) {
    struct Case {
        int segments;
        float progress;  // written straight into the field, as a scene may
        std::size_t vertices;
    };
    // No segments means no mesh. A NaN progress loses the fill but keeps the 60 background quads,
    // 3 counts as full (60 + 60 = 120 quads), and a huge count stops at kMaxSegments.
    const Case cases[] = {
        {0, 0.5f, 0},
        {-5, 0.5f, 0},
        {60, std::nanf(""), 4 * 60},
        {60, 3, 4 * 120},
        {2'000'000'000, 0, 4 * HollowTriangleProgress::kMaxSegments},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.segments) + " segments, progress " + std::to_string(c.progress));
        RingWorld w;
        w.ring->m_segments = c.segments;
        // Skips the clamp in SetProgress, so the build itself has to cope with the value.
        w.ring->m_progress = c.progress;
        EXPECT_EQ(w.Built().vertices.size(), c.vertices);
    }
}

::testing::AssertionResult Near(Color c, Color expected, float tolerance = 4.0f / 255) {
    // Compares red, green and blue only, with room for four steps of an 8-bit channel.
    if (std::fabs(c.r - expected.r) <= tolerance && std::fabs(c.g - expected.g) <= tolerance &&
        std::fabs(c.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << c.r << ", " << c.g << ", " << c.b << "), expected (" << expected.r
                                         << ", " << expected.g << ", " << expected.b << ")";
}

TEST(HollowTriangleProgress, DrawsTheFillOverTheBackgroundRing) {
    auto backend = engine::test::MakeOffscreenBackend(120, 120);
    // Must come before the move below, which leaves `backend` empty.
    ASSERT_TRUE(backend);
    RingWorld w(std::move(backend));
    engine::GameObject& cam = w.engine.activeScene().CreateGameObject("Main Camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<engine::Camera>().backgroundColor = Color{0, 0, 0};
    // Opaque, so the band shows this colour without mixing in the black behind it.
    w.ring->m_bgColor = Color{0.8f, 0.1f, 0.1f, 1};
    w.ring->color = Color{1, 1, 0.5f};  // the graphic's colour tints both
    // 0.25 * 60 = 15 segments, which end at 90 degrees.
    w.ring->SetProgress(0.25f);
    w.engine.Frame();
    auto picture = engine::Graphics::ReadPixels(nullptr);
    // TOVARIN_SAVE_PICTURES=DIR keeps the drawing there, to look at.
    if (const char* dir = std::getenv("TOVARIN_SAVE_PICTURES")) {
        const std::vector<std::uint8_t> png = engine::EncodePng(*picture);
        std::ofstream(std::string(dir) + "/hollow_triangle_progress.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // Centre (60, 60), radii 40 and 50: sample the middle of the band, 45 pixels out.
    auto at = [&](float degrees) {
        // The band is 10 pixels wide and this aims at its middle, so cutting the coordinates to
        // whole pixels cannot leave it.
        const float a = degrees * engine::Mathf::Deg2Rad;
        return picture->GetPixel(static_cast<int>(60 + 45 * std::cos(a)), static_cast<int>(60 + 45 * std::sin(a)));
    };
    // Ring colours multiplied by the tint (1, 1, 0.5): the background's blue 0.1 becomes 0.05 and
    // the fill's blue 1 becomes 0.5.
    const Color fill{0, 0.9f, 0.5f}, background{0.8f, 0.1f, 0.05f}, none{0, 0, 0};
    // The angles keep 10 degrees away from both ends of the fill, where a sample could land on
    // either colour.
    for (float a : {10.0f, 45.0f, 80.0f}) EXPECT_TRUE(Near(at(a), fill)) << a << " degrees: the first quarter";
    for (float a : {100.0f, 180.0f, 270.0f, 350.0f}) EXPECT_TRUE(Near(at(a), background)) << a << " degrees";
    EXPECT_TRUE(Near(picture->GetPixel(60, 60), none)) << "the hole";
    EXPECT_TRUE(Near(picture->GetPixel(3, 3), none)) << "outside the ring";
    EXPECT_TRUE(Near(picture->GetPixel(60 + 30, 60), none)) << "inside the inner radius";
}

}  // namespace
