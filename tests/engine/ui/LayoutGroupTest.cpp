/*
 * The tests put children under a layout group, let a frame or a direct Arrange call place them,
 * and compare their rects in screen pixels. The fixture pins each group by its lower-left corner,
 * so expected values follow from the group's rect, padding and spacing. Rows start at the left and
 * columns at the top, with y growing upwards, so top padding is subtracted from the upper edge.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UITestWorld.h"
#include "engine/ui/LayoutGroup.h"

using namespace engine;
using engine::testing::UIWorld;

namespace {

// Groups at a known place on an overlay canvas, so world corners are screen pixels.
struct LayoutWorld : ::testing::Test {
    UIWorld w;
    Canvas* canvas = nullptr;

    void SetUp() override { canvas = &w.AddCanvas("Canvas"); }

    // With anchors and pivot all at the lower-left corner, the anchored position is that corner's
    // place on the canvas and the size delta is the full size.
    template <class G>
    G& Group(Rect at) {
        GameObject& g = CreateUIObject(w.scene(), "Group", &canvas->transform());
        RectTransform& rt = *g.GetComponent<RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta(at.size());
        rt.SetAnchoredPosition(at.position());
        return g.AddComponent<G>();
    }
    RectTransform& Child(LayoutGroup& group, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject& c = CreateUIObject(w.scene(), "Item", &group.transform());
        RectTransform& rt = *c.GetComponent<RectTransform>();
        rt.SetPivot(pivot);
        rt.SetSizeDelta(size);
        return rt;
    }
    // Corner 0 is the lower left and corner 2 the upper right, which is enough for a rect that is
    // not rotated.
    static Rect WorldRect(const RectTransform& rt) {
        auto c = rt.GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
};

void ExpectRect(Rect actual, Rect expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

TEST_F(LayoutWorld, HorizontalGroupPlacesChildrenWithPaddingSpacingAndAlignment) {
    auto& g = Group<HorizontalLayoutGroup>({100, 100, 500, 100});  // top edge at y = 200
    g.padding = {10, 20, 5, 15};
    g.spacing = 10;
    RectTransform& a = Child(g, {100, 50});
    RectTransform& b = Child(g, {60, 30}, {0, 1});  // pivots do not matter
    RectTransform& c = Child(g, {100, 50});
    w.Frame();
    // Left padding gives x = 100 + 10. The top edge 200 less 5 of padding and 50 of height gives y
    // = 145. Then b starts at 110 + 100 + 10 = 220 and c at 220 + 60 + 10 = 290.
    ExpectRect(WorldRect(a), {110, 145, 100, 50}, "a, upper-left");
    ExpectRect(WorldRect(b), {220, 165, 60, 30}, "b");
    ExpectRect(WorldRect(c), {290, 145, 100, 50}, "c");

    g.childAlignment = TextAnchor::MiddleCenter;  // inner 470 x 80, content 280 wide
    // Arrange applies the changed settings at once, without a frame. The free space is halved:
    // (470 - 280) / 2 = 95 across and (80 - 50) / 2 = 15 up.
    g.Arrange();
    ExpectRect(WorldRect(a), {110 + 95, 115 + 15, 100, 50}, "a, centred");
    ExpectRect(WorldRect(c), {110 + 95 + 180, 130, 100, 50}, "c, centred");

    g.childAlignment = TextAnchor::LowerRight;
    g.reverseArrangement = true;
    g.Arrange();
    // The inner right edge is 600 - 20 = 580 and the inner bottom 100 + 15 = 115. Reversed, the
    // row runs c, b, a, so a ends at 580 and c starts 280 before it.
    ExpectRect(WorldRect(a), {580 - 100, 115, 100, 50}, "a last, at the right");
    ExpectRect(WorldRect(c), {580 - 280, 115, 100, 50}, "c first");
}

TEST_F(LayoutWorld, ControlledChildrenShareTheSpaceAndFillAcross) {
    auto& g = Group<HorizontalLayoutGroup>({0, 0, 430, 100});
    g.spacing = 10;
    g.childControlWidth = g.childControlHeight = true;
    g.childForceExpandWidth = g.childForceExpandHeight = true;
    // The size of 1 by 1 is a value the group must overwrite, since it controls both dimensions.
    RectTransform& a = Child(g, {1, 1});
    RectTransform& b = Child(g, {1, 1});
    b.gameObject().AddComponent<LayoutElement>().preferredWidth = 90;
    RectTransform& c = Child(g, {1, 1});
    w.Frame();
    // 410 to share: b prefers 90, the 320 left over goes a third to each.
    ExpectRect(WorldRect(a), {0, 0, 320.0f / 3, 100}, "a");
    ExpectRect(WorldRect(b), {320.0f / 3 + 10, 0, 90 + 320.0f / 3, 100}, "b");
    ExpectRect(WorldRect(c), {430 - 320.0f / 3, 0, 320.0f / 3, 100}, "c ends at the right edge");
    // A second pass must not take the sizes written by the first as new preferences, or the
    // children would drift.
    w.Frame();
    ExpectRect(WorldRect(b), {320.0f / 3 + 10, 0, 90 + 320.0f / 3, 100}, "stable from frame to frame");
}

TEST_F(LayoutWorld, VerticalGroupSkipsInactiveAndIgnoredChildrenAndCanFitItsContent) {
    auto& g = Group<VerticalLayoutGroup>({50, 50, 200, 300});  // top edge at y = 350
    g.spacing = 5;
    g.padding.top = 10;
    g.padding.bottom = 10;
    RectTransform& a = Child(g, {200, 40});
    RectTransform& hidden = Child(g, {200, 40});
    hidden.gameObject().SetActive(false);
    RectTransform& free = Child(g, {10, 10});
    free.gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
    free.SetAnchoredPosition({77, 0});
    RectTransform& b = Child(g, {200, 60});
    w.Frame();
    // 350 less 10 of padding and 40 of height is 300; b then starts 5 + 60 lower, at 235.
    ExpectRect(WorldRect(a), {50, 300, 200, 40}, "a under the top padding");
    ExpectRect(WorldRect(b), {50, 235, 200, 60}, "b right after a: the inactive one takes no room");
    EXPECT_EQ(free.anchoredPosition(), (Vector2{77, 0})) << "ignored children keep their place";

    hidden.gameObject().SetActive(true);  // the next pass makes room for it
    w.Frame();
    // The shown child takes 40 plus a spacing of 5, which moves b from 235 to 190.
    ExpectRect(WorldRect(b), {50, 190, 200, 60}, "b moved down");

    g.fitToContent = true;  // 10 + 40 + 5 + 40 + 5 + 60 + 10
    w.Frame();
    EXPECT_FLOAT_EQ(g.gameObject().GetComponent<RectTransform>()->rect().height, 170);
    // The bottom stays at 50, so the top edge is now 220, and 220 - 10 - 40 = 170.
    ExpectRect(WorldRect(a), {50, 170, 200, 40}, "a follows the group's new top edge (pivot at the bottom)");
}

}  // namespace
