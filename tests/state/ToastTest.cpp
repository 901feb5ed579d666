/*
 * Boots a whole game and checks when a toast panel appears, when it starts closing and when it
 * leaves the scene. The tests send messages through the booted StaticThings, step a number of
 * frames, and then search the scene's root objects again instead of holding on to a panel. Waits
 * are frame counts, with 60 frames taken as one second.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "state/StateTestSupport.h"
#include "state/Toast.h"
#include "support/UiProbe.h"

namespace {

using namespace tovarin::testing;

struct Panel {
    std::string text;
    std::string state;
};

// Every toast panel on screen: its text and its animator's state.
std::vector<Panel> Panels(engine::Scene& scene) {
    std::vector<Panel> panels;
    for (engine::Transform* root : scene.RootTransforms()) {
        engine::GameObject& g = root->gameObject();
        if (g.name != "Tips") continue;
        auto* text = g.GetComponentInChildren<engine::Text>();
        auto* animator = g.GetComponentInChildren<engine::Animator>();
        // A panel that lacks a component reports "?" for it, so a check for an exact text or state
        // fails with a readable value instead of following a null pointer.
        panels.push_back({text ? text->text() : "?", animator ? std::string(animator->currentStateName()) : "?"});
    }
    return panels;
}

class ToastTest : public ::testing::Test {
protected:
    // The order of these members matters. The folder must exist before the run takes its path, and
    // Boot must run before the scene is fetched. Destruction goes the other way, so the run ends
    // before its folder.
    TempFolder dir;
    GameRun run{dir.path() / "data"};
    StaticThings& things = run.Boot();
    engine::Scene& scene = run.engine().activeScene();

    void Frames(int n) { run.engine().RunFrames(n); }
};

TEST_F(ToastTest, AToastOfTimeZeroShowsForAFrameThenCloses) {
    things.SendMessage("hello", 0);
    ASSERT_EQ(Panels(scene).size(), 1u);
    EXPECT_EQ(Panels(scene)[0].text, "hello");
    Frames(1);
    ASSERT_EQ(Panels(scene).size(), 1u) << "still there after the first frame";
    Frames(2);
    ASSERT_EQ(Panels(scene).size(), 1u);
    EXPECT_EQ(Panels(scene)[0].state, "Close");
    Frames(60);
    EXPECT_TRUE(Panels(scene).empty());
}

TEST_F(ToastTest, ToastsStartedTogetherCloseAfterTheirOwnTimes) {
    things.SendMessage("short", 1);
    things.SendMessage("long", 3);
    ASSERT_EQ(Panels(scene).size(), 2u);
    // The short toast has 1 s + 0.66 s, about 100 frames, so at frame 62 it is closing but still
    // in the scene.
    Frames(60 + 2);  // past 1 s: the short one is closing
    auto panels = Panels(scene);
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].text, "short");
    EXPECT_EQ(panels[0].state, "Close");
    EXPECT_NE(panels[1].state, "Close");
    Frames(40);  // 1.66 s after start: the short one is gone
    panels = Panels(scene);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].text, "long");
    // 62 + 40 + 120 = 222 frames, just beyond the 219.6 frames of 3 s + 0.66 s.
    Frames(120);  // 3.7 s: the long one is gone too
    EXPECT_TRUE(Panels(scene).empty());
}

TEST_F(ToastTest, APanelIsRemoved066SecondsAfterItsClosingTrigger) {
    things.SendMessage("x", 0.5f);
    int closedAt = -1;
    int goneAt = -1;
    // Single steps give exact frame numbers. The toast should be gone after about 70 frames, so
    // 120 only bounds a failing run.
    for (int frame = 1; frame <= 120 && goneAt < 0; ++frame) {
        Frames(1);
        const auto panels = Panels(scene);
        if (closedAt < 0 && !panels.empty() && panels[0].state == "Close") closedAt = frame;
        if (panels.empty()) goneAt = frame;
    }
    ASSERT_GT(closedAt, 0);
    ASSERT_GT(goneAt, 0);
    // 0.66 s at 60 frames a second is 39.6 frames: removed on the 40th frame after the trigger
    // (the trigger shows as the state one frame later).
    EXPECT_NEAR(goneAt - closedAt, 40, 1);
}

TEST_F(ToastTest, AToastStopsWithItsSceneAndNeedsNoTemplateToFail) {
    things.SendMessage("leaving", 10);
    run.Boot("Other");
    EXPECT_TRUE(Panels(run.engine().activeScene()).empty());

    engine::Log::ResetOnce();
    engine::LogCapture log;
    StaticThings* other = run.Controller();
    // With the template dropped there is nothing to build a panel from, so the send must log the
    // template's path and leave the scene empty.
    other->Tips.reset();
    other->SendMessage("nowhere", 1);
    EXPECT_TRUE(Panels(run.engine().activeScene()).empty());
    EXPECT_TRUE(log.Contains("Notes/Tips"));
}

TEST_F(ToastTest, ToastsOnScreenTogetherAreStackedSoEachCanBeRead) {
    // The box of each panel: the element that holds its text.
    const auto boxes = [&] {
        std::vector<engine::Rect> found;
        for (engine::Transform* root : scene.RootTransforms()) {
            if (root->gameObject().name != "Tips") continue;
            auto* text = root->gameObject().GetComponentInChildren<engine::Text>();
            found.push_back(testsupport::ScreenRectOf(&text->transform().parent()->gameObject(), "toast box"));
        }
        return found;
    };
    const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        // The comparisons are strict, so boxes that only share an edge, such as 0 to 10 and 10 to
        // 20, do not overlap.
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    };
    things.SendMessage("one", 1);
    things.SendMessage("two", 5);
    things.SendMessage("three", 5);
    Frames(1);
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) EXPECT_FALSE(overlap(shown[i], shown[j])) << i << " and " << j;
    // A copy, because `shown` is assigned again below.
    const engine::Rect first = shown[0];

    // A toast that has gone frees its place for the next one.
    Frames(60 * 2);
    things.SendMessage("four", 5);
    Frames(1);
    shown = boxes();
    ASSERT_EQ(shown.size(), 3u);
    // The new panel comes last among the roots, hence index 2, yet it stands where the first one
    // stood.
    EXPECT_EQ(shown[2], first);
}

}  // namespace
