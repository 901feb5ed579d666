/*
 * Tests the input model alone, without an engine: each call to Next hands it one frame's batch of
 * raw events, and the test then reads the resulting touches, mouse, keys and text. Much of it
 * concerns states that last exactly one frame, such as Began or key-down, so the split of events
 * between batches matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Input.h"

using namespace engine;

namespace {

struct Frames {
    InputState input;
    void Next(std::vector<InputEvent> events = {}) { input.BeginFrame(events, 1.0f / 60); }
    TouchPhase PhaseOf(int finger) const {
        for (const auto& t : input.touches())
            if (t.fingerId == finger) return t.phase;
        // A missing finger marks the test as failed but does not stop it; the returned phase is
        // only a filler.
        ADD_FAILURE() << "finger " << finger << " is not down";
        return TouchPhase::Canceled;
    }
};

TEST(InputModel, TouchesGoThroughTheirPhasesAcrossFrames) {
    Frames f;
    f.Next({TouchEvent{3, TouchPhase::Began, {10, 20}}});
    ASSERT_EQ(f.input.touchCount(), 1);
    EXPECT_EQ(f.input.GetTouch(0).fingerId, 3);
    EXPECT_EQ(f.PhaseOf(3), TouchPhase::Began);
    f.Next();
    EXPECT_EQ(f.PhaseOf(3), TouchPhase::Stationary);
    f.Next({TouchEvent{3, TouchPhase::Moved, {15, 30}}, TouchEvent{3, TouchPhase::Moved, {20, 40}}});
    EXPECT_EQ(f.PhaseOf(3), TouchPhase::Moved);
    // Moves in one batch add up: (10,20) to (15,30) to (20,40) gives a delta of (10,20), not just
    // the last (5,10).
    EXPECT_EQ(f.input.GetTouch(0).deltaPosition, (Vector2{10, 20}));
    EXPECT_EQ(f.input.GetTouch(0).position, (Vector2{20, 40}));
    f.Next({TouchEvent{3, TouchPhase::Ended, {20, 40}}});
    EXPECT_EQ(f.PhaseOf(3), TouchPhase::Ended);
    // An ended touch stays listed for the frame that reports Ended and is dropped in the next.
    f.Next();
    EXPECT_EQ(f.input.touchCount(), 0);
}

TEST(InputModel, ATapWithinOneFrameIsSeenAsBeganThenEnded) {
    Frames f;
    f.Next({TouchEvent{0, TouchPhase::Began, {1, 1}}, TouchEvent{0, TouchPhase::Ended, {1, 1}},
            TouchEvent{1, TouchPhase::Began, {5, 5}}});
    EXPECT_EQ(f.PhaseOf(0), TouchPhase::Began);
    EXPECT_EQ(f.PhaseOf(1), TouchPhase::Began);
    f.Next({TouchEvent{0, TouchPhase::Began, {2, 2}}});  // the same finger again, right away
    // A finger shows one phase per frame, so the Ended from the first batch appears here, and the
    // new Began is held back until the third frame.
    EXPECT_EQ(f.PhaseOf(0), TouchPhase::Ended);
    EXPECT_EQ(f.PhaseOf(1), TouchPhase::Stationary);
    f.Next();
    EXPECT_EQ(f.PhaseOf(0), TouchPhase::Began);
    // Finger 0 is now at index 1: its old touch was removed and the new one added behind finger 1.
    // Look touches up by fingerId, not by index.
    EXPECT_EQ(f.input.GetTouch(1).position, (Vector2{2, 2}));
}

TEST(InputModel, TheLeftMouseButtonDrivesFingerZero) {
    Frames f;
    f.Next({MouseButtonEvent{0, true, {100, 50}}});
    EXPECT_TRUE(f.input.GetMouseButtonDown(0));
    EXPECT_TRUE(f.input.GetMouseButton(0));
    EXPECT_EQ(f.PhaseOf(0), TouchPhase::Began);
    f.Next({MouseMoveEvent{{120, 50}}});
    EXPECT_FALSE(f.input.GetMouseButtonDown(0));
    EXPECT_EQ(f.PhaseOf(0), TouchPhase::Moved);
    EXPECT_EQ(f.input.mousePosition(), (Vector3{120, 50, 0}));
    f.Next({MouseButtonEvent{0, false, {120, 50}}});
    EXPECT_TRUE(f.input.GetMouseButtonUp(0));
    EXPECT_EQ(f.PhaseOf(0), TouchPhase::Ended);
    f.Next({MouseButtonEvent{1, true, {0, 0}}, MouseMoveEvent{{3, 3}}});
    EXPECT_EQ(f.input.touchCount(), 0) << "only the left button makes a touch";

    f.input.mouseDrivesTouch = false;
    f.Next({MouseButtonEvent{0, true, {1, 1}}});
    EXPECT_EQ(f.input.touchCount(), 0);
}

TEST(InputModel, KeysReportDownHeldAndUpAndTextAccumulates) {
    Frames f;
    f.Next({KeyEvent{KeyCode::Space, true}, TextEvent{"音"}, TextEvent{"a"}});
    EXPECT_TRUE(f.input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(f.input.anyKeyDown());
    EXPECT_EQ(f.input.inputString(), "音a");
    f.Next({KeyEvent{KeyCode::Space, true}});  // key repeat is not a new press
    EXPECT_FALSE(f.input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(f.input.GetKey(KeyCode::Space));
    // Text belongs to the frame it arrived in, so the earlier "音a" is gone.
    EXPECT_TRUE(f.input.inputString().empty());
    f.Next({KeyEvent{KeyCode::Space, false}});
    EXPECT_TRUE(f.input.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(f.input.GetKey(KeyCode::Space));
}

TEST(InputModel, KeyAndPhaseNamesRoundTrip) {
    // Starts at 1, so the enum value 0 is not checked; Count is the exclusive end.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        auto k = static_cast<KeyCode>(i);
        EXPECT_EQ(ParseKeyCode(KeyCodeName(k)), k);
    }
    // Names must match exactly: neither another letter case nor the spelling with a double l is
    // accepted.
    EXPECT_EQ(ParseKeyCode("space"), std::nullopt);
    EXPECT_EQ(ParseTouchPhase("Canceled"), TouchPhase::Canceled);
    EXPECT_EQ(ParseTouchPhase("Cancelled"), std::nullopt);
}

}  // namespace
