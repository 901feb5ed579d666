/*
 * Drives a scrolling song list through touches, wheel, scrollbar and code, and checks where it
 * ends up and which buttons were clicked. The fixture builds a masked viewport with a taller
 * content column, and the tests send input and run frames so that it is handled. Normalized
 * position 1 is the top and 0 the bottom. The content is 1000 high in a 300-high view, so the
 * scroll range is 700 units, and many expected values divide by that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UITestWorld.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UIRaycaster.h"

using namespace engine;
using engine::testing::UIWorld;

namespace {

// A song list: a 300-high viewport at y 100..400 showing a column of ten 100-high buttons.
struct ListWorld : ::testing::Test {
    UIWorld w;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    // One counter per song. The button listeners hold pointers into this vector, so it must not be
    // resized after SetUp.
    std::vector<int> clicks = std::vector<int>(10, 0);

    void SetUp() override {
        Canvas& canvas = w.AddCanvas("Canvas");
        Image& view = w.AddImage("List", canvas.transform(), {100, 100, 400, 300});
        view.gameObject().AddComponent<RectMask>();
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        scroll->horizontal = false;
        GameObject& c = CreateUIObject(w.scene(), "Content", &view.transform());
        content = c.GetComponent<RectTransform>();
        // Anchored along the viewport's top edge with the pivot at the top, so the column hangs
        // down from there. A sizeDelta of 0 in x gives it the viewport's width, and 1000 is ten
        // buttons of 100.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 1000});
        auto& column = c.AddComponent<VerticalLayoutGroup>();
        column.childControlWidth = column.childForceExpandWidth = true;
        for (int i = 0; i < 10; ++i) {
            Button& b = w.AddButton("Song" + std::to_string(i), c.transform(), {0, 0, 400, 100});
            int* counter = &clicks[static_cast<std::size_t>(i)];
            b.onClick.AddListener([counter] { ++*counter; });
        }
        scroll->content = content;
        // Lays out the column and the scroll area before a test sends its first touch.
        w.Frame();
    }
    // Runs a frame after each event, so the distance divided by steps is the movement per frame
    // and sets the flick speed. The last move already reaches the end point, so the release adds
    // no movement.
    void Drag(Vector2 from, Vector2 to, int steps) {
        w.Touch(0, TouchPhase::Began, from);
        w.Frame();
        for (int i = 1; i <= steps; ++i) {
            w.Touch(0, TouchPhase::Moved, Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
            w.Frame();
        }
        w.Touch(0, TouchPhase::Ended, to);
        w.Frame();
    }
};

TEST_F(ListWorld, TapsClickSongsAndHiddenSongsCannotBeHit) {
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1) << "starts at the top";
    // At the top, song 0 covers y 300 to 400, song 1 y 200 to 300 and song 2 y 100 to 200.
    w.Tap({300, 350});
    EXPECT_EQ(clicks[0], 1);
    w.Tap({300, 150});
    EXPECT_EQ(clicks[2], 1);
    w.Tap({300, 50});  // Song 3 lies below the viewport, masked away
    EXPECT_EQ(clicks[3], 0);
}

TEST_F(ListWorld, DraggingScrollsWithoutClickingAndStopsAtTheEnds) {
    // Without this the list would glide on after the release and the exact positions below would
    // not hold.
    scroll->inertia = false;
    Drag({300, 150}, {300, 350}, 4);  // up by 200: the list shows songs 2..4
    EXPECT_EQ(clicks, std::vector<int>(10, 0));
    // The content's top starts level with the viewport's at 300 and has moved up by the full 200
    // of the drag.
    EXPECT_NEAR(scroll->ContentBoundsInViewport().yMax(), 300 + 200, 1e-3f) << "follows the finger from the press";
    EXPECT_NEAR(scroll->normalizedPosition().y, 1 - 200.0f / 700, 1e-4f);
    w.Tap({300, 350});
    // Song 2 began at y 100 to 200, so 200 units of scrolling bring it under the tap at 350.
    EXPECT_EQ(clicks[2], 1);

    Drag({300, 110}, {300, 1500}, 3);  // far past the end: clamped to the bottom
    EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-4f);
    w.Tap({300, 150});
    EXPECT_EQ(clicks[9], 1);
    Drag({300, 390}, {300, -2000}, 3);
    EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4f);
}

TEST_F(ListWorld, AFlickKeepsMovingAndSlowsDown) {
    Drag({300, 150}, {300, 330}, 3);  // 60 per frame at 60 fps: 3600 units per second
    float afterRelease = scroll->normalizedPosition().y;
    // Well below the 3600 of the drag, so the check does not depend on how the speed is smoothed.
    EXPECT_GT(scroll->velocity().y, 1000);
    w.Frame();
    float v1 = scroll->velocity().y;
    w.engine.RunFrames(30);
    // A smaller value means further down the list.
    EXPECT_LT(scroll->normalizedPosition().y, afterRelease) << "kept moving after the release";
    EXPECT_LT(scroll->velocity().y, v1) << "slowing down";
    w.engine.RunFrames(600);
    // After about ten seconds the speed must be exactly zero, not just small, and the glide must
    // not have run past the bottom.
    EXPECT_EQ(scroll->velocity(), (Vector2{0, 0}));
    EXPECT_GE(scroll->normalizedPosition().y, 0);

    // Touching the list again stops it at once.
    scroll->SetVerticalNormalizedPosition(1);
    Drag({300, 150}, {300, 330}, 3);
    // This touch is left pressed on purpose: the held finger has to keep the list still for the
    // ten frames that follow.
    w.Touch(0, TouchPhase::Began, {300, 200});
    w.Frame();
    float held = scroll->normalizedPosition().y;
    w.engine.RunFrames(10);
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, held);
}

TEST_F(ListWorld, ScrollbarAndWheelAndCodeAllScroll) {
    Canvas& canvas = *w.scene().Find("Canvas")->GetComponent<Canvas>();
    Image& barImg = w.AddImage("Bar", canvas.transform(), {500, 100, 20, 300});
    Scrollbar& bar = barImg.gameObject().AddComponent<Scrollbar>();
    bar.direction = SliderDirection::BottomToTop;
    scroll->SetVerticalScrollbar(&bar);
    std::vector<Vector2> seen;
    scroll->onValueChanged.AddListener([&seen](Vector2 p) { seen.push_back(p); });
    // The handle shows the visible share of the content, 300 / 1000.
    EXPECT_NEAR(bar.size(), 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(bar.value(), 1);

    // The link works both ways: the bar moves the list, and moving the list from code moves the
    // bar.
    bar.SetValue(0.5f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.5f, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(bar.value(), 0.25f, 1e-4f);

    // Puts the pointer over the list first, since the wheel event carries no position.
    w.Send(MouseMoveEvent{{300, 250}});
    w.Send(MouseScrollEvent{{0, 1}});  // wheel up: towards the top
    w.Frame();
    // One wheel step moves the list by 20 units, so the position goes from 0.25 to about 0.279.
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.25f + 20.0f / 700, 1e-4f);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back().y, scroll->normalizedPosition().y, 1e-6f);
}

}  // namespace
