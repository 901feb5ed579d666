/*
 * Checks where anchors, pivot, size and anchored position put a UI rectangle, and how a canvas
 * turns screen pixels into layout units. The two tables feed parameterised tests that build a
 * small UIWorld, set a RectTransform through its setters and compare its rect and world corners
 * with numbers worked out by hand. The RectTransform tests read results straight after the
 * setters, while the canvas tests run a frame first so that screen size, scale and camera have
 * reached the layout. Corner 0 is the lower-left and corner 2 the upper-right throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "UITestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"

using namespace engine;
using engine::testing::UIWorld;

namespace {

// Compares x and y and ignores z, so a 3D corner or position can be checked against a 2D
// expectation. The canvas tests pass a wider tolerance because their values are in pixels and have
// gone through a division by the scale.
void ExpectNear(Vector3 a, Vector2 b, const char* what, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
}

struct AnchorCase {
    const char* name;
    // Where the anchors differ on an axis, sizeDelta is added to the stretched span. For
    // "stretched with margins" the width is 400 - 20 = 380 and the height 300 - 40 = 260, and a
    // middle pivot puts the rect's origin at (-190, -130).
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedRect;       // local, relative to the pivot
    // The anchor point plus anchoredPosition. In the last row the anchors lie on the parent's top
    // edge at y = 150, so a position of -60 puts the pivot at y = 90.
    Vector2 expectedPivotAt;  // in the parent's space (the Transform's local x, y)
};

// Parent: 400 x 300, pivot in the middle, so its rect spans (-200, -150) .. (200, 150).
const AnchorCase kAnchorCases[] = {
    {"point anchor lower-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {-190, -130}},
    {"point anchor upper-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 30}, {-50, -30, 50, 30}, {195, 145}},
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 40}, {-40, -20, 80, 40}, {0, 0}},
    {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-190, -130, 380, 260}, {0, 0}},
    {"stretched horizontally, pivot low", {0, 1}, {1, 1}, {0.5f, 0}, {0, -60}, {0, 60}, {-200, 0, 400, 60}, {0, 90}},
};

// GoogleTest finds this overload by argument type and prints the row's name in place of a byte
// dump.
void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

class AnchorTable : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorTable, RectAndTransformFollowAnchorsPivotAndSize) {
    const AnchorCase& c = GetParam();
    UIWorld w;
    GameObject& parent = CreateUIObject(w.scene(), "Parent");
    // The expected numbers in the table hold for this parent size, so changing it means reworking
    // every row.
    parent.GetComponent<RectTransform>()->SetSizeDelta({400, 300});
    GameObject& child = CreateUIObject(w.scene(), "Child", &parent.transform());
    RectTransform& rt = *child.GetComponent<RectTransform>();
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetSizeDelta(c.sizeDelta);
    rt.SetAnchoredPosition(c.anchoredPosition);

    EXPECT_EQ(rt.rect(), c.expectedRect);
    ExpectNear(child.transform().localPosition(), c.expectedPivotAt, "transform follows the layout");
    // The parent is left at the origin without rotation or scale, so world corners can be compared
    // with values in the parent's space: pivot position plus the rect's origin, then plus its size
    // for the opposite corner.
    auto corners = rt.GetWorldCorners();
    ExpectNear(corners[0], c.expectedPivotAt + c.expectedRect.position(), "lower-left corner");
    ExpectNear(corners[2], c.expectedPivotAt + c.expectedRect.position() + c.expectedRect.size(), "upper-right corner");
}

INSTANTIATE_TEST_SUITE_P(RectTransform, AnchorTable, ::testing::ValuesIn(kAnchorCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest accepts letters, digits and underscores in a parameter
                             // name, so "stretched with margins" becomes stretched_with_margins.
                             // The cast is needed because std::isalnum is undefined for negative
                             // char values. Two rows must not end up with the same name.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(RectTransform, OffsetsAndResizingTheParentKeepTheAnchoring) {
    UIWorld w;
    GameObject& parent = CreateUIObject(w.scene(), "Parent");
    RectTransform& prt = *parent.GetComponent<RectTransform>();
    prt.SetSizeDelta({400, 300});
    GameObject& panel = CreateUIObject(w.scene(), "Panel", &parent.transform());
    RectTransform& rt = *panel.GetComponent<RectTransform>();
    rt.StretchToParent(10, 20, 30, 40);
    // The arguments run left, bottom, right, top. Right and top come back negated, because
    // offsetMax is measured from the upper-right anchor and points inwards.
    EXPECT_EQ(rt.offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(rt.offsetMax(), (Vector2{-30, -40}));
    // 400 - 10 - 30 = 360 wide and 300 - 20 - 40 = 240 high.
    EXPECT_EQ(rt.rect().size(), (Vector2{360, 240}));
    GameObject& badge = CreateUIObject(w.scene(), "Badge", &parent.transform());
    RectTransform& brt = *badge.GetComponent<RectTransform>();
    brt.SetAnchors({1, 1}, {1, 1});
    brt.SetPivot({1, 1});
    brt.SetSizeDelta({50, 50});

    // The children follow a parent resize at once (the setter lays out the subtree).
    prt.SetSizeDelta({800, 300});
    // The margins stay fixed and the panel takes up the growth: 800 - 10 - 30 = 760. Its left edge
    // moves to -400 + 10 = -390.
    EXPECT_EQ(rt.rect().size(), (Vector2{760, 240}));
    ExpectNear(rt.GetWorldCorners()[0], {-390, -130}, "stretched panel lower-left");
    // Anchor and pivot are both (1, 1), so the badge's local position is the parent's own corner,
    // now at 800 / 2 = 400.
    ExpectNear(badge.transform().localPosition(), {400, 150}, "badge stays in the upper-right corner");

    // Moving one corner keeps the other.
    rt.SetOffsetMax({0, 0});
    // Changing one offset has to alter both size and anchored position, otherwise the opposite
    // corner would drift.
    ExpectNear(rt.GetWorldCorners()[0], {-390, -130}, "lower-left kept");
    ExpectNear(rt.GetWorldCorners()[2], {400, 150}, "upper-right moved");

    // The parent's rotation and scale come through the Transform.
    parent.transform().SetLocalScale({2, 2, 1});
    parent.transform().SetLocalEulerAngles({0, 0, 90});
    // The badge's corner is (400, 150) in the parent's space. Scaling by 2 gives (800, 300), and
    // the quarter turn then takes it to (-300, 800).
    Vector3 expected = Quaternion::Euler(0, 0, 90) * Vector3{800, 300, 0};
    ExpectNear(badge.GetComponent<RectTransform>()->GetWorldCorners()[2], expected.xy(), "rotated and scaled corner");
}

TEST(RectTransform, NonFiniteValuesAreIgnoredWithAWarning) {
    UIWorld w;
    GameObject& g = CreateUIObject(w.scene(), "Box");
    RectTransform& rt = *g.GetComponent<RectTransform>();
    // Has to exist before the setters run so that it catches their messages.
    LogCapture log;
    rt.SetSizeDelta({NAN, 5});
    rt.SetAnchoredPosition({1, INFINITY});
    // One bad component rejects the whole vector: the finite 5 and 1 are not taken over either,
    // and the values a new UI object starts with remain.
    EXPECT_EQ(rt.sizeDelta(), (Vector2{100, 100}));
    EXPECT_EQ(rt.anchoredPosition(), (Vector2{0, 0}));
    EXPECT_TRUE(log.Contains("\"Box\""));
}

// A layout authored for 1920 x 1080, seen on a 16:9 window and on phones both ways up.
struct ScreenCase {
    const char* name;
    int width, height;
    ScreenMatchMode mode;
    // 0 follows the width and 1 the height. In the Shrink row the expected scale comes from the
    // height although this is 0.
    float match;
    // Pixels per layout unit. A 1080 x 2340 phone has the ratios 1080 / 1920 = 0.5625 and 2340 /
    // 1080 = 2.1667; Expand takes the smaller and Shrink the larger. A 1280 x 720 window gives 2/3
    // on both axes, so a blend of any weight gives 2/3 too.
    float expectedScale;
};

const ScreenCase kScreens[] = {
    {"window_16x9_blend", 1280, 720, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2.0f / 3},
    {"tall_phone_match_width", 1080, 2340, ScreenMatchMode::MatchWidthOrHeight, 0, 0.5625f},
    {"tall_phone_expand", 1080, 2340, ScreenMatchMode::Expand, 0, 0.5625f},
    {"tall_phone_shrink", 1080, 2340, ScreenMatchMode::Shrink, 0, 2340.0f / 1080},
    {"wide_phone_match_height", 2340, 1080, ScreenMatchMode::MatchWidthOrHeight, 1, 1.0f},
    {"window_16x9_expand", 1280, 720, ScreenMatchMode::Expand, 0, 2.0f / 3},
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ScalerTable : public ::testing::TestWithParam<ScreenCase> {};

// Builds the same three elements for each screen: a button anchored to the bottom centre, a badge
// in the upper-right corner and a rectangle of the reference size.
TEST_P(ScalerTable, ReferenceLayoutScalesAndStaysAnchoredToTheScreen) {
    const ScreenCase& c = GetParam();
    UIWorld w(c.width, c.height);
    Canvas& canvas = w.AddCanvas("Canvas");
    auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1920, 1080};
    scaler.screenMatchMode = c.mode;
    scaler.matchWidthOrHeight = c.match;

    GameObject& play = CreateUIObject(w.scene(), "Play", &canvas.transform());
    RectTransform& prt = *play.GetComponent<RectTransform>();
    prt.SetAnchors({0.5f, 0}, {0.5f, 0});
    prt.SetPivot({0.5f, 0});
    prt.SetSizeDelta({400, 120});
    prt.SetAnchoredPosition({0, 100});
    GameObject& badge = CreateUIObject(w.scene(), "Badge", &canvas.transform());
    RectTransform& brt = *badge.GetComponent<RectTransform>();
    brt.SetAnchors({1, 1}, {1, 1});
    brt.SetPivot({1, 1});
    brt.SetSizeDelta({100, 100});
    brt.SetAnchoredPosition({-20, -20});
    GameObject& reference = CreateUIObject(w.scene(), "ReferenceArea", &canvas.transform());
    reference.GetComponent<RectTransform>()->SetSizeDelta({1920, 1080});
    // The scaler's settings were assigned as plain fields, so a frame runs before anything is
    // measured.
    w.Frame();

    float s = c.expectedScale;
    float W = static_cast<float>(c.width), H = static_cast<float>(c.height);
    EXPECT_NEAR(canvas.effectiveScaleFactor(), s, 1e-4f);
    // The canvas measures the screen in layout units. The tall phone at 0.5625 is 1080 / 0.5625 =
    // 1920 wide and 2340 / 0.5625 = 4160 high.
    EXPECT_NEAR(canvas.rectTransform().rect().width, W / s, 0.05f);
    EXPECT_NEAR(canvas.rectTransform().rect().height, H / s, 0.05f);

    auto pc = prt.GetWorldCorners();  // world space of an overlay canvas is screen pixels
    // The button is 400 wide around the middle and spans 100 to 220 in height, in layout units. At
    // a scale of 0.5625 on the tall phone that is x from 315 to 765 and y from 56.25 to 123.75
    // pixels.
    ExpectNear(pc[0], {W / 2 - 200 * s, 100 * s}, "play lower-left", 0.05f);
    ExpectNear(pc[2], {W / 2 + 200 * s, 220 * s}, "play upper-right", 0.05f);
    auto bc = brt.GetWorldCorners();
    ExpectNear(bc[2], {W - 20 * s, H - 20 * s}, "badge hugs the upper-right corner", 0.05f);

    auto rc = reference.GetComponent<RectTransform>()->GetWorldCorners();
    // The small slack keeps rounding from failing an edge that lies exactly on the screen border.
    // On the tall phone the area is 1080 x 607.5 pixels under Expand but 4160 x 2340 under Shrink,
    // far wider than the screen. The match mode promises neither, so it is not checked.
    bool fits = rc[0].x >= -0.05f && rc[0].y >= -0.05f && rc[2].x <= W + 0.05f && rc[2].y <= H + 0.05f;
    if (c.mode == ScreenMatchMode::Expand) {
        EXPECT_TRUE(fits) << "Expand keeps the whole reference area on screen";
    }
    if (c.mode == ScreenMatchMode::Shrink) {
        EXPECT_FALSE(fits) << "Shrink fills the screen and cuts the longer side";
    }
}

// The names in this table already consist of letters, digits and underscores, so they are used
// unchanged.
INSTANTIATE_TEST_SUITE_P(CanvasScaler, ScalerTable, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Canvas, FollowsAScreenResizeAtTheNextFrame) {
    UIWorld w(1920, 1080);
    Canvas& canvas = w.AddCanvas("Canvas");
    // The reference resolution is left at its default, and the width of 1920 expected at the end
    // relies on it.
    canvas.gameObject().AddComponent<CanvasScaler>().matchWidthOrHeight = 0;
    GameObject& corner = CreateUIObject(w.scene(), "Corner", &canvas.transform());
    RectTransform& rt = *corner.GetComponent<RectTransform>();
    rt.SetAnchors({1, 1}, {1, 1});
    rt.SetPivot({1, 1});
    w.Frame();
    ExpectNear(rt.GetWorldCorners()[2], {1920, 1080}, "before");
    // Changes the backend alone; the canvas picks up the new size during the frame that follows.
    w.backend->SetScreenSize(1080, 2340);
    w.Frame();
    ExpectNear(rt.GetWorldCorners()[2], {1080, 2340}, "after the resize");
    EXPECT_NEAR(canvas.rectTransform().rect().width, 1920, 1e-2f);
    // Matching the width gives a scale of 1080 / 1920 = 0.5625, and 2340 / 0.5625 = 4160.
    EXPECT_NEAR(canvas.rectTransform().rect().height, 4160, 1e-2f);
}

TEST(Canvas, ScreenSpaceCameraCanvasCoversTheCameraViewAtItsPlaneDistance) {
    // A fresh world per projection keeps the passes independent.
    for (CameraProjection projection : {CameraProjection::Perspective, CameraProjection::Orthographic}) {
        UIWorld w(1280, 720);
        GameObject& camObj = w.scene().CreateGameObject("Camera");
        // An off-centre, turned camera makes the test fail if the canvas is laid out along the
        // world axes and not in front of the camera.
        camObj.transform().SetPosition({3, 1, -10});
        camObj.transform().SetLocalEulerAngles({0, 20, 0});
        Camera& cam = camObj.AddComponent<Camera>();
        cam.projection = projection;
        Canvas& canvas = w.AddCanvas("Canvas");
        canvas.renderMode = RenderMode::ScreenSpaceCamera;
        canvas.worldCamera = &cam;
        canvas.planeDistance = 50;
        canvas.scaleFactor = 2;
        GameObject& corner = CreateUIObject(w.scene(), "Corner", &canvas.transform());
        RectTransform& rt = *corner.GetComponent<RectTransform>();
        rt.SetAnchors({1, 1}, {1, 1});
        rt.SetPivot({1, 1});
        rt.SetSizeDelta({10, 10});
        w.Frame();

        // 1280 x 720 pixels at a scale factor of 2.
        EXPECT_EQ(canvas.rectTransform().rect().size(), (Vector2{640, 360}));
        auto cc = canvas.rectTransform().GetWorldCorners();
        // Projecting the canvas corners back through the same camera must land on the screen's
        // corners, whatever the projection.
        Vector3 lowerLeft = cam.WorldToScreenPoint(cc[0]);
        Vector3 upperRight = cam.WorldToScreenPoint(cc[2]);
        EXPECT_NEAR(lowerLeft.x, 0, 0.05f);
        EXPECT_NEAR(lowerLeft.y, 0, 0.05f);
        EXPECT_NEAR(upperRight.x, 1280, 0.05f);
        EXPECT_NEAR(upperRight.y, 720, 0.05f);
        // The z of a screen point is its distance in front of the camera, so it must equal
        // planeDistance.
        EXPECT_NEAR(lowerLeft.z, 50, 1e-2f);
        Vector3 badge = cam.WorldToScreenPoint(rt.GetWorldCorners()[0]);
        EXPECT_NEAR(badge.x, 1280 - 20, 0.05f) << "10 canvas units at scale 2";
        EXPECT_NEAR(badge.y, 720 - 20, 0.05f);
    }
}

}  // namespace
