// Graphics that build their own mesh: when the mesh is rebuilt, and the rect it is built in.
#include <gtest/gtest.h>

#include <cmath>

#include "UITestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/MeshGraphic.h"

using namespace engine;
using engine::testing::UIWorld;

namespace {

/// One triangle over the lower-left half of the pixel-adjusted rect, red to green to blue.
class Wedge final : public MeshGraphic {
public:
    // Makes the triangle name vertex 3, although the mesh has just vertices 0 to 2.
    bool badIndex = false;

protected:
    void OnPopulateMesh(UIMesh& m) override {
        const Rect r = GetPixelAdjustedRect();
        m.AddVertex({r.xMin(), r.yMin(), 0}, {0, 0}, {255, 0, 0, 255});
        m.AddVertex({r.xMax(), r.yMin(), 0}, {1, 0}, {0, 255, 0, 255});
        m.AddVertex({r.xMin(), r.yMax(), 0}, {0, 1}, {0, 0, 255, 255});
        m.AddTriangle(0, 1, badIndex ? 3 : 2);
    }
};

// Anchors and pivot are at the lower-left corner, so the wedge's local rect starts at (0, 0) and
// the position alone sets where it lies on the canvas.
Wedge& AddWedge(UIWorld& w, Transform& parent, Vector2 position, Vector2 size) {
    GameObject& g = CreateUIObject(w.scene(), "Wedge", &parent);
    RectTransform& rt = *g.GetComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return g.AddComponent<Wedge>();
}

TEST(MeshGraphic, TheMeshIsBuiltInTheFramesPassAndKeptUntilDirtiedOrResized) {
    UIWorld w;
    Canvas& canvas = w.AddCanvas("Canvas");
    Wedge& wedge = AddWedge(w, canvas.transform(), {10, 10}, {40, 20});
    w.Frame();
    // Checked before the first call to mesh(), which can build the mesh on demand, as the
    // bad-index test below shows, and would hide a missing frame pass.
    ASSERT_EQ(wedge.rebuildCount(), 1u) << "built by the frame, before anyone asks";
    EXPECT_FALSE(wedge.verticesDirty());
    // Vertex 1 is the lower-right corner: x is the width of 40, and the wedge's position of (10,
    // 10) does not show up in it.
    EXPECT_EQ(wedge.mesh().vertices[1].position, (Vector3{40, 0, 0})) << "local space, relative to the pivot";

    wedge.color = Color{0.5f, 0.5f, 0.5f};  // colour is applied when drawing
    EnsureRectTransform(wedge.gameObject()).SetAnchoredPosition({11, 12});  // whole pixels: same rect
    w.Frame();
    w.Frame();
    EXPECT_EQ(wedge.rebuildCount(), 1u);

    wedge.SetVerticesDirty();
    EXPECT_TRUE(wedge.verticesDirty());
    w.Frame();
    EXPECT_EQ(wedge.rebuildCount(), 2u);

    // Nobody marks the mesh dirty here. The changed rect alone has to cause the rebuild.
    EnsureRectTransform(wedge.gameObject()).SetSizeDelta({60, 20});
    w.Frame();
    EXPECT_EQ(wedge.rebuildCount(), 3u);
    EXPECT_EQ(wedge.mesh().vertices[1].position.x, 60);

    // Off: not rebuilt by the frames; on again: rebuilt once.
    wedge.SetEnabled(false);
    // The request made while disabled is not lost. The count stays at 3 through the frame below,
    // and after enabling, two frames add just one rebuild.
    wedge.SetVerticesDirty();
    w.Frame();
    EXPECT_EQ(wedge.rebuildCount(), 3u);
    wedge.SetEnabled(true);
    w.Frame();
    w.Frame();
    EXPECT_EQ(wedge.rebuildCount(), 4u);
}

TEST(MeshGraphic, AMeshNamingAMissingVertexIsDroppedWithAWarning) {
    UIWorld w;
    Canvas& canvas = w.AddCanvas("Canvas");
    Wedge& wedge = AddWedge(w, canvas.transform(), {0, 0}, {10, 10});
    wedge.badIndex = true;
    // The capture has to exist before mesh() is called. No frame has run, so that call is what
    // builds the mesh and logs the warning.
    LogCapture log;
    EXPECT_TRUE(wedge.mesh().vertices.empty());
    EXPECT_TRUE(wedge.mesh().indices.empty());
    // The message gives the bad index and then the vertex count: index 3, with three vertices
    // present.
    EXPECT_TRUE(log.Contains("names vertex 3 of 3"));
}

TEST(Graphic, ThePixelAdjustedRectHasWholePixelEdgesOnlyWhereTheCanvasIsInScreenPixels) {
    struct Case {
        const char* name;
        RenderMode mode;
        float scaleFactor;
        float turn;  // degrees about z
        bool snapped;
    };
    // Snapping is expected where canvas units map straight to screen pixels, which includes a
    // camera canvas that has no camera. Edges turned by 30 degrees cannot lie along pixel rows, so
    // that rect stays as it is.
    const Case cases[] = {
        {"overlay", RenderMode::ScreenSpaceOverlay, 1, 0, true},
        {"overlay, two pixels a unit", RenderMode::ScreenSpaceOverlay, 2, 0, true},
        {"camera canvas without a camera", RenderMode::ScreenSpaceCamera, 1.5f, 0, true},
        {"world space", RenderMode::WorldSpace, 1, 0, false},
        {"turned overlay", RenderMode::ScreenSpaceOverlay, 1, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIWorld w;
        Canvas& canvas = w.AddCanvas("Canvas");
        canvas.renderMode = c.mode;
        canvas.scaleFactor = c.scaleFactor;
        if (c.mode == RenderMode::WorldSpace) EnsureRectTransform(canvas.gameObject()).SetSizeDelta({400, 300});
        // Position and size are fractional so that the edges fall between pixels. At scale 1 the
        // wedge spans x 10.3 to 30.7 and y 5.6 to 15.8, which snaps to 10 to 31 and 6 to 16.
        Wedge& wedge = AddWedge(w, canvas.transform(), {10.3f, 5.6f}, {20.4f, 10.2f});
        wedge.transform().SetLocalEulerAngles({0, 0, c.turn});
        w.Frame();
        const Rect plain = wedge.rectTransform().rect();
        const Rect adjusted = wedge.GetPixelAdjustedRect();
        if (!c.snapped) {
            EXPECT_EQ(adjusted, plain);
            continue;
        }
        // Two opposite corners fix all four edges. Both rects are taken through the same
        // transform, so the rounding is checked in screen pixels and not in local units, which
        // differ once the scale is not 1.
        for (Vector2 corner : {Vector2{0, 0}, Vector2{1, 1}}) {
            const Vector3 before =
                wedge.transform().TransformPoint({plain.x + corner.x * plain.width, plain.y + corner.y * plain.height, 0});
            const Vector3 after = wedge.transform().TransformPoint(
                {adjusted.x + corner.x * adjusted.width, adjusted.y + corner.y * adjusted.height, 0});
            EXPECT_NEAR(after.x, std::round(before.x), 1e-3f);
            EXPECT_NEAR(after.y, std::round(before.y), 1e-3f);
        }
        EXPECT_EQ(wedge.mesh().vertices[1].position.x, adjusted.xMax()) << "built in the adjusted rect";
    }
}

}  // namespace
