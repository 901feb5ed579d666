/*
 * Checks the data handed to the renderer without a GPU: texture bytes, sprite measurements, the
 * meshes built from sprites and by the Mesh builders, mesh validation and shader properties. Sizes
 * run from pixels through pixelsPerUnit to world units, and the expected numbers below follow that
 * path. ExpectFacing is the shared check for built geometry, since a triangle wound the wrong way
 * would face away from the viewer. Bad input is expected to be corrected or refused with a log
 * message, so several tests hold a LogCapture while they provoke it.
 */
#include <gtest/gtest.h>

#include "support/VectorExpect.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Called like a function; the tolerance of 1e-5 absorbs float rounding in computed corners, where
// exact equality could fail.
constexpr test::VectorNear ExpectNear{1e-5f};

/// Every triangle must be valid and wind clockwise seen from the side `front` points to.
void ExpectFacing(const Mesh& m, Vector3 front) {
    // These two checks come first because the loop indexes the vertices directly. A fatal check
    // returns from this helper only, so the calling test runs on after it.
    ASSERT_FALSE(m.Validate().has_value()) << *m.Validate();
    ASSERT_GT(m.triangleCount(), 0u);
    for (std::size_t i = 0; i < m.triangles.size(); i += 3) {
        Vector3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
        // For a = (0,0,0), b = (0,1,0), c = (1,1,0) the cross product is (0,0,-1), which agrees
        // with a front of (0,0,-1). Swapping b and c would flip its sign.
        Vector3 n = Vector3::Cross(b - a, c - a);
        // A triangle without area has a zero normal and so no facing; its dot product of 0 would
        // fail the check below.
        if (n.SqrMagnitude() < 1e-12f) continue;  // zero-width slices of nine-slice sprites
        EXPECT_GT(Vector3::Dot(n, front), 0) << m.name << " triangle " << i / 3;
    }
}

TEST(Texture, PixelsAreRgba8BottomRowFirstAndChangesBumpTheRevision) {
    auto t = Texture::Create("lane", 4, 2, Color(1, 0, 0, 1));
    ASSERT_TRUE(t->hasPixels());
    EXPECT_EQ(t->pixels().size(), 4u * 2u * 4u);
    EXPECT_EQ(t->GetPixel(3, 1), Color(1, 0, 0, 1));
    auto before = t->revision();
    EXPECT_TRUE(t->SetPixel(1, 1, Color(0, 0, 1, 0.5f)));
    EXPECT_GT(t->revision(), before);
    // Row 1 times width 4 plus column 1 is pixel 5, which starts at byte 20; blue is byte 22 and
    // alpha byte 23. Alpha 0.5 is 127.5 of 255 and is rounded up to 128.
    EXPECT_EQ(t->pixels()[(1 * 4 + 1) * 4 + 2], 255);
    EXPECT_EQ(t->pixels()[(1 * 4 + 1) * 4 + 3], 128);
    EXPECT_FALSE(t->SetPixel(4, 0, Color::White())) << "outside";
    EXPECT_EQ(t->GetPixel(-1, 0), Color::Clear());
    t->ReleasePixels();
    // This texture has no pixel source, so released pixels cannot be made again and writes are
    // refused from here on.
    EXPECT_FALSE(t->hasPixels());
    EXPECT_FALSE(t->SetPixel(0, 0, Color::White()));
    EXPECT_EQ(t->width(), 4) << "the size stays for the GPU copy";
}

TEST(Texture, BadSizesAndPixelCountsAreLoggedWithTheTextureName) {
    LogCapture log;
    // 2 x 2 pixels at 4 bytes each need 16 bytes, so this buffer is one short.
    EXPECT_EQ(Texture::FromPixels("short", 2, 2, std::vector<std::uint8_t>(15)), nullptr);
    EXPECT_TRUE(log.Contains("short") && log.Contains("expected 16")) << log.Text();
    // A constructor cannot return null as FromPixels does, so it clamps each side instead: -5
    // becomes 0 and 20000 becomes kMaxSize.
    Texture neg("neg", -5, 20000);
    EXPECT_EQ(neg.width(), 0);
    EXPECT_EQ(neg.height(), Texture::kMaxSize);
    EXPECT_TRUE(log.Contains("\"neg\": width -5"));
    auto ok = Texture::FromPixels("ok", 1, 1, {1, 2, 3, 4});
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetPixel(0, 0), Color::FromBytes(1, 2, 3, 4));
}

TEST(Sprite, CreateMeasuresInWorldUnitsAndCorrectsBadInput) {
    auto tex = std::make_shared<Texture>("atlas", 256, 128);
    // At 32 pixels per unit the 64 x 32 rect measures 2 x 1 units. The uv rect divides by the
    // texture size, 64/256 and 32/128, and pivot (0,0) puts the lower-left corner at the origin.
    Sprite s = Sprite::Create(tex, Rect{64, 0, 64, 32}, {0, 0}, 32);
    EXPECT_EQ(s.size(), (Vector2{2, 1}));
    EXPECT_EQ(s.uvRect(), (Rect{0.25f, 0, 0.25f, 0.25f}));
    EXPECT_EQ(s.localBounds(), (Rect{0, 0, 2, 1}));
    EXPECT_EQ(Sprite::Create(tex).rect, (Rect{0, 0, 256, 128})) << "no rect: the whole texture";

    LogCapture log;
    // From (200,100) only 256 - 200 = 56 by 128 - 100 = 28 pixels are left. The side borders, 40 +
    // 40 = 80, are then measured against the clamped width of 56, and a pixelsPerUnit of 0 falls
    // back to 100.
    Sprite clamped = Sprite::Create(tex, Rect{200, 100, 100, 100}, {0.5f, 0.5f}, 0, {40, 0, 40, 0});
    EXPECT_EQ(clamped.rect, (Rect{200, 100, 56, 28}));
    EXPECT_EQ(clamped.pixelsPerUnit, 100);
    EXPECT_FLOAT_EQ(clamped.border.x + clamped.border.z, 56) << "borders shrunk to fit the rect";
    EXPECT_TRUE(log.Contains("reaches outside") && log.Contains("pixelsPerUnit") && log.Contains("borders"));
}

TEST(SpriteRenderer, SimpleMeshHonoursPivotFlipsAndTint) {
    Engine eng(std::make_unique<HeadlessBackend>());
    auto& sr = eng.activeScene().CreateGameObject("note").AddComponent<SpriteRenderer>();
    // A renderer without a sprite builds an empty mesh instead of failing.
    EXPECT_TRUE(sr.BuildMesh().vertices.empty());
    sr.sprite = Sprite::Create(std::make_shared<Texture>("t", 200, 100), std::nullopt, {0.25f, 0}, 100);
    sr.color = Color(1, 0.5f, 0.5f, 0.25f);
    // The sprite is 2 x 1 units with its pivot a quarter of the way in, so it spans x from -0.5 to
    // 1.5. Flipping mirrors about the pivot, not the centre: flipX gives -1.5 to 0.5, and flipY
    // turns 0 to 1 into -1 to 0.
    struct Case {
        bool fx, fy;
        Rect bounds;
    } cases[] = {
        {false, false, {-0.5f, 0, 2, 1}},
        {true, false, {-1.5f, 0, 2, 1}},
        {false, true, {-0.5f, -1, 2, 1}},
        {true, true, {-1.5f, -1, 2, 1}},
    };
    for (const auto& c : cases) {
        sr.flipX = c.fx;
        sr.flipY = c.fy;
        EXPECT_EQ(sr.localBounds(), c.bounds);
        Mesh m = sr.BuildMesh();
        ASSERT_EQ(m.vertices.size(), 4u);
        // Mirroring one axis reverses the winding, so the builder has to make up for it or a
        // flipped sprite would face away.
        ExpectFacing(m, {0, 0, -1});
        Mesh::Bounds b = m.bounds();
        ExpectNear(b.min, {c.bounds.xMin(), c.bounds.yMin(), 0});
        ExpectNear(b.max, {c.bounds.xMax(), c.bounds.yMax(), 0});
        EXPECT_EQ(m.colors.front(), sr.color);
    }
}

TEST(SpriteRenderer, SlicedMeshKeepsBordersAtTheirSizeWhileStretching) {
    Engine eng(std::make_unique<HeadlessBackend>());
    auto& sr = eng.activeScene().CreateGameObject("panel").AddComponent<SpriteRenderer>();
    // 100x100 px at 100 px/unit with 10 px borders on the left and right, 20 px at bottom and top.
    sr.sprite = Sprite::Create(std::make_shared<Texture>("frame", 100, 100), std::nullopt, {0, 0}, 100, {10, 20, 10, 20});
    sr.drawMode = SpriteDrawMode::Sliced;
    sr.size = {4, 2};
    Mesh m = sr.BuildMesh();
    // A grid of 4 x 4 vertices, stored row by row as row * 4 + column, encloses nine cells of two
    // triangles each.
    ASSERT_EQ(m.vertices.size(), 16u);
    ASSERT_EQ(m.triangleCount(), 18u);
    ExpectFacing(m, {0, 0, -1});
    // Vertex (1,1) is the inner lower-left corner, (2,2) the inner upper-right one.
    ExpectNear(m.vertices[1 * 4 + 1], {0.1f, 0.2f, 0});
    // Borders of 10 and 20 px are 0.1 and 0.2 units, so this corner lies at 4 - 0.1 and 2 - 0.2.
    // The uvs stay fractions of the 100 px texture however far the panel stretches.
    ExpectNear(m.vertices[2 * 4 + 2], {3.9f, 1.8f, 0});
    EXPECT_NEAR(m.uvs[1 * 4 + 1].x, 0.1f, 1e-6f);
    EXPECT_NEAR(m.uvs[2 * 4 + 2].y, 0.8f, 1e-6f);
    sr.size = {0.1f, 2};  // narrower than both side borders: they share the width
    Mesh narrow = sr.BuildMesh();
    // Two borders of 0.1 do not fit into a width of 0.1, so each gets 0.05. Columns 1 and 2 then
    // meet, and the middle slices have no width.
    EXPECT_NEAR(narrow.vertices[1].x, 0.05f, 1e-6f);
    EXPECT_NEAR(narrow.vertices[2].x, 0.05f, 1e-6f);
    sr.flipX = true;
    ExpectFacing(sr.BuildMesh(), {0, 0, -1});
}

TEST(Mesh, BuildersMakeValidFrontFacingGeometry) {
    // The second argument is the pivot as a fraction of the size: 0 starts x at the origin, 0.5
    // centres y around it.
    Mesh quad = Mesh::Quad({2, 1}, {0, 0.5f});
    ExpectFacing(quad, {0, 0, -1});
    ExpectNear(quad.bounds().min, {0, -0.5f, 0});
    ExpectNear(quad.bounds().max, {2, 0.5f, 0});

    // 2 x 5 cells share their corners, so 3 x 6 vertices are enough.
    Mesh grid = Mesh::GridPlane({4, 10}, 2, 5);
    EXPECT_EQ(grid.vertices.size(), 3u * 6u);
    EXPECT_EQ(grid.triangleCount(), 2u * 5u * 2u);
    ExpectFacing(grid, {0, 1, 0});
    ExpectNear(grid.bounds().min, {-2, 0, -5});
    ExpectNear(grid.bounds().max, {2, 0, 5});
    EXPECT_EQ(grid.uvs.back(), (Vector2{1, 1}));

    // Vertices alternate between inner (even index) and outer (odd index) radius, and each segment
    // adds two triangles.
    Mesh ring = Mesh::Ring(0.8f, 1, 32);
    EXPECT_EQ(ring.triangleCount(), 64u);
    ExpectFacing(ring, {0, 0, -1});
    for (std::size_t i = 0; i < ring.vertices.size(); ++i)
        EXPECT_NEAR(ring.vertices[i].Magnitude(), i % 2 == 0 ? 0.8f : 1.0f, 1e-5f);
    // The last two arguments are start angle and sweep, so the arc ends at 0 degrees, where the
    // last, outer vertex is (1,0,0). A negative sweep visits the points in reverse, yet the facing
    // must not change.
    Mesh arc = Mesh::Ring(0.5f, 1, 8, 90, -90);  // clockwise quarter from the top
    ExpectFacing(arc, {0, 0, -1});
    ExpectNear(arc.vertices.back(), {1, 0, 0});

    LogCapture log;
    // Both arguments are corrected rather than refused, so the result is still a valid mesh.
    Mesh fixed = Mesh::Ring(2, 1, 0);
    EXPECT_TRUE(fixed.IsValid());
    EXPECT_NEAR(fixed.vertices[1].Magnitude(), 2.0f, 1e-5f) << "radii swapped";
    EXPECT_TRUE(log.Contains("segments 0") && log.Contains("exceeds outer radius"));
}

TEST(Mesh, ValidateNamesTheInconsistency) {
    Mesh m = Mesh::Quad();
    m.name = "lane";
    // Each row damages a fresh copy of the quad, which has 4 vertices and 6 indices, in a single
    // way, so its message cannot come from an earlier row.
    struct Case {
        void (*spoil)(Mesh&);
        const char* message;
    } cases[] = {
        {[](Mesh& x) { x.triangles.push_back(0); }, "not a multiple of 3"},
        {[](Mesh& x) { x.triangles[4] = 9; }, "triangle index 9"},
        {[](Mesh& x) { x.uvs.pop_back(); }, "3 uvs for 4 vertices"},
        {[](Mesh& x) { x.colors.resize(2); }, "2 colours"},
    };
    for (const auto& c : cases) {
        Mesh bad = m;
        c.spoil(bad);
        auto problem = bad.Validate();
        ASSERT_TRUE(problem.has_value()) << c.message;
        EXPECT_NE(problem->find(c.message), std::string::npos) << *problem;
        EXPECT_NE(problem->find("lane"), std::string::npos);
    }
}

TEST(ShaderProperties, ANameHoldsOneValueOfOneKind) {
    ShaderProperties p;
    p.SetFloat("intensity", 1);
    p.SetFloat("intensity", 2);
    EXPECT_EQ(p.GetFloat("intensity"), 2.0f);
    p.SetVector("intensity", {1, 2, 3, 4});
    EXPECT_FALSE(p.GetFloat("intensity").has_value());
    EXPECT_EQ(p.GetVector("intensity"), (Vector4{1, 2, 3, 4}));
    auto tex = std::make_shared<Texture>("noise", 8, 8);
    p.SetTexture("noise", tex);
    EXPECT_EQ(p.GetTexture("noise"), tex);
    // With a fallback argument a missing name gives the fallback; without one the result is an
    // empty optional.
    EXPECT_EQ(p.GetFloat("missing", 7), 7);
    EXPECT_TRUE(p.Remove("intensity"));
    EXPECT_FALSE(p.Has("intensity"));
    LogCapture log;
    p.SetFloat("", 1);
    // No float is left from above either: "intensity" had become a vector and was then removed.
    EXPECT_TRUE(p.floats().empty());
    EXPECT_TRUE(log.Contains("empty name"));
}

}  // namespace
