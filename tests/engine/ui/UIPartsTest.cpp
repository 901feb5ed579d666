/*
 * Exercises smaller UI parts on their own: listener handling in UIEvent, the filled part and hit
 * area of Image, the native size of images, and the geometry of LineRenderer. Most checks set
 * fields or call setters and read the result directly. The raycast test needs a canvas and a frame
 * before it can hit something. The event test is about changes made while Invoke is running, so
 * the order in which its listeners are added matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UIEvent.h"

using namespace engine;
using engine::testing::UIWorld;

namespace {

TEST(UIEvent, ListenersMayRemoveEachOtherAndDieWithTheirOwners) {
    UIWorld w;
    UIEvent<int> ev;
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference; the real id is filled in
    // further down, before the first Invoke.
    ListenerId second = 0;
    ev.AddListener([&](int v) {
        calls.push_back("first " + std::to_string(v));
        ev.RemoveListener(second);                                          // not called after removal
        ev.AddListener([&](int x) { calls.push_back("late " + std::to_string(x)); });  // from the next call on
    });
    second = ev.AddListener([&](int) { calls.push_back("second"); });
    GameObject& owner = w.scene().CreateGameObject("Owner");
    // Tied to the object, so it stops being called once that object is destroyed.
    ev.AddListener(owner, [&](int) { calls.push_back("owned"); });
    // An empty callback is not added, and 0 is the id that says so.
    EXPECT_EQ(ev.AddListener(nullptr), 0u);
    ev.Invoke(1);
    // The first listener runs before the second and removes it in time. The listener it adds has
    // to wait for the next Invoke.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "owned"}));
    w.scene().DestroyImmediate(owner);
    calls.clear();
    ev.Invoke(2);
    // This call adds another "late" listener, but it again waits, so one "late 2" appears and not
    // two.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
    // Already removed during the first Invoke, so there is nothing left to remove.
    EXPECT_FALSE(ev.RemoveListener(second));
    ev.RemoveAllListeners();
    EXPECT_EQ(ev.listenerCount(), 0);
}

TEST(Image, FillDecidesWhichPartIsDrawn) {
    UIWorld w;
    GameObject& g = CreateUIObject(w.scene(), "Bar");
    Image& img = g.AddComponent<Image>();
    img.rectTransform().SetPivot({0, 0});
    img.rectTransform().SetSizeDelta({200, 100});
    EXPECT_TRUE(img.IsPointFilled({0.99f, 0.5f})) << "a simple image is drawn everywhere";
    img.type = ImageType::Filled;
    img.SetFillAmount(1.7f);
    // Amounts outside 0 to 1 are clamped.
    EXPECT_FLOAT_EQ(img.fillAmount(), 1);
    img.SetFillAmount(0.25f);

    struct Case {
        FillMethod method;
        // The edge or corner the fill starts from; its meaning depends on the method. Horizontal
        // with 0 fills from the left, so at a quarter 0.2 is inside and 0.3 outside. With 1 it
        // fills from the right, and vertical with 1 fills from the top.
        int origin;
        bool clockwise;
        Vector2 uv;
        bool filled;
    };
    // All rows use the fill amount of 0.25 set above. The radial ones fill a quarter of their own
    // sweep, for instance 22.5 degrees of the 90.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, {0.2f, 0.5f}, true},
        {FillMethod::Horizontal, 0, true, {0.3f, 0.5f}, false},
        {FillMethod::Horizontal, 1, true, {0.8f, 0.5f}, true},
        {FillMethod::Vertical, 1, true, {0.5f, 0.7f}, false},
        {FillMethod::Vertical, 1, true, {0.5f, 0.8f}, true},
        // Radial360 from the top, clockwise: the first quarter is the upper-right one.
        {FillMethod::Radial360, kRadialOriginTop, true, {0.7f, 0.9f}, true},
        {FillMethod::Radial360, kRadialOriginTop, true, {0.3f, 0.9f}, false},
        {FillMethod::Radial360, kRadialOriginTop, false, {0.3f, 0.9f}, true},
        {FillMethod::Radial360, kRadialOriginTop, true, {0.7f, 0.1f}, false},
        // Radial90 around the lower-left corner, clockwise: from the left edge towards the bottom.
        {FillMethod::Radial90, 0, true, {0.1f, 0.9f}, true},
        {FillMethod::Radial90, 0, true, {0.9f, 0.1f}, false},
        {FillMethod::Radial90, 0, false, {0.9f, 0.1f}, true},
        // Radial180 on the bottom edge, clockwise: from the left.
        {FillMethod::Radial180, kRadialOriginBottom, true, {0.1f, 0.2f}, true},
        {FillMethod::Radial180, kRadialOriginBottom, true, {0.9f, 0.2f}, false},
    };
    for (const Case& c : cases) {
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        EXPECT_EQ(img.IsPointFilled(c.uv), c.filled)
            << "method " << static_cast<int>(c.method) << " origin " << c.origin << " at " << c.uv.x << "," << c.uv.y;
    }
    img.fillMethod = FillMethod::Horizontal;
    img.fillOrigin = 1;
    // A quarter of 200 is 50, taken from the right edge, so it starts at x = 150.
    EXPECT_EQ(img.FilledRect(), (Rect{150, 0, 50, 100}));
    img.SetFillAmount(0);
    // The point lies on the edge where the fill starts, which must not count as filled when the
    // amount is 0.
    EXPECT_FALSE(img.IsPointFilled({1, 1}));
}

TEST(Image, AlphaThresholdHitsOnlyOpaquePixelsAndNativeSizeFollowsTheSprite) {
    UIWorld w;
    Canvas& canvas = w.AddCanvas("Canvas");
    auto tex = Texture::Create("dot", 2, 2, Color::Clear());
    // Pixel rows count upwards from the bottom.
    tex->SetPixel(1, 1, Color::White());  // only the upper-right quarter is opaque
    Image& img = w.AddImage("Round", canvas.transform(), {0, 0, 100, 100});
    img.sprite = Sprite::Create(tex);
    w.Frame();
    // With the default threshold a transparent pixel still takes the hit. The point (20, 20) falls
    // on pixel (0, 0) and (80, 80) on pixel (1, 1).
    EXPECT_EQ(w.events.RaycastAll({20, 20}).size(), 1u);
    img.alphaHitTestMinimumThreshold = 0.5f;
    EXPECT_TRUE(w.events.RaycastAll({20, 20}).empty());
    EXPECT_EQ(w.events.RaycastAll({80, 80}).size(), 1u);
    img.SetNativeSize();
    EXPECT_EQ(img.rectTransform().rect().size(), (Vector2{2, 2}));

    RawImage& raw = CreateUIObject(w.scene(), "Video", &canvas.transform()).AddComponent<RawImage>();
    raw.texture = Texture::Create("frame", 64, 32);
    // A negative height flips the picture, but the native size uses its magnitude: 64 x 0.5 = 32
    // wide and 32 x 1 = 32 high.
    raw.uvRect = {0, 0, 0.5f, -1};
    raw.SetNativeSize();
    EXPECT_EQ(raw.rectTransform().rect().size(), (Vector2{32, 32}));
}

TEST(LineRenderer, GivesWorldPointsAndInterpolatesWidthAndColour) {
    UIWorld w;
    GameObject& g = w.scene().CreateGameObject("Trail");
    g.transform().SetPosition({10, 0, 0});
    LineRenderer& line = g.AddComponent<LineRenderer>();
    const Vector3 pts[] = {{0, 0, 0}, {3, 4, 0}, {3, 0, 0}};
    line.SetPositions(pts);
    line.startWidth = 1;
    line.endWidth = 0;
    line.startColor = Color::White();
    line.endColor = Color::Clear();
    // By default the points are world positions, so the object's own offset of 10 is not added.
    EXPECT_EQ(line.WorldPositions()[1], (Vector3{3, 4, 0}));
    line.useWorldSpace = false;
    EXPECT_EQ(line.WorldPositions()[1], (Vector3{13, 4, 0}));
    // The segments are 5 and 4 long. Closing the loop adds the 3 back to the first point, which
    // makes 12.
    EXPECT_FLOAT_EQ(line.WorldLength(), 9);
    line.loop = true;
    EXPECT_FLOAT_EQ(line.WorldLength(), 12);
    EXPECT_FLOAT_EQ(line.WidthAt(0.25f), 0.75f);
    // Positions beyond the end of the line are clamped to it, which gives endWidth.
    EXPECT_FLOAT_EQ(line.WidthAt(5), 0);
    EXPECT_FLOAT_EQ(line.ColorAt(0.5f).a, 0.5f);
    EXPECT_TRUE(line.hasContent());
    LogCapture log;
    // The line has three points, so index 7 is out of range; the call logs a message that names
    // the object.
    line.SetPosition(7, {});
    EXPECT_TRUE(log.Contains("\"Trail\""));
}

}  // namespace
