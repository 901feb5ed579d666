/*
 * Checks which notes are hit when fingers or the mouse act on targets standing in front of the
 * camera. Each test builds a TouchWorld, places targets, injects input into the headless backend
 * and runs a frame, after which the isHit flags and the static finger count are read. A target's
 * box leads through its NoteCollider to a note record, and the record leads to the NoteScript that
 * Target() returns. Input is seen in the frame after it is injected, so the order of Touch() and
 * Frame() matters.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "chart/NoteStatus.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/physics/BoxCollider.h"
#include "judge/FingerTouches.h"
#include "judge/NoteCollider.h"
#include "judge/NoteScript.h"
#include "judge/Stats.h"
#include "state/StaticThings.h"
#include "support/PlayWorld.h"

namespace {

// The tests count on the ray through this point running along x = 0, y = 0, so that a target's x
// is its distance from the ray.
constexpr engine::Vector2 kCentre{640, 360};

// Touch targets placed in front of the camera by hand, each with the note it forwards to.
struct TouchWorld : test::PlayWorld {
    FingerTouches* input = nullptr;
    // Scripts and colliders keep pointers to these records. A deque that grows at its end leaves
    // existing elements where they are; a vector could move them and leave those pointers
    // dangling.
    std::deque<NoteStatus> records;

    TouchWorld() {
        input = &scene().CreateGameObject("Input").AddComponent<FingerTouches>();
        Frame();
    }
    /// A target of `kind` with leftTime `lt`, its object at `position` (the box is 2 x 2 around it).
    NoteScript& Target(NoteKind kind, float lt, engine::Vector3 position, int layer) {
        NoteStatus& r = records.emplace_back();
        r.kind = kind;
        r.noteType = NoteKindName(kind);
        r.leftTime = lt;
        // The note is split over two objects: this one carries the script, the other carries the
        // box that the ray meets. The record holds pointers to both, and both point back to it.
        engine::GameObject& note = scene().CreateGameObject("Note");
        auto& ns = note.AddComponent<NoteScript>();
        ns.thisNote = &r;
        r.Note = &note;
        r.NoteScript = &ns;
        r.isInstantiated = true;
        engine::GameObject& target = scene().CreateGameObject("Target");
        target.layer = layer;
        target.transform().SetPosition(position);
        target.AddComponent<engine::BoxCollider>().size = {2, 2, 0};
        target.AddComponent<NoteCollider>().thisNote = &r;
        r.NoteCollider = &target;
        return ns;
    }
    void Touch(int finger, engine::TouchPhase phase, engine::Vector2 at) {
        backend().Inject(engine::TouchEvent{finger, phase, at});
    }
};

TEST(FingerTouches, OfTheNotesNearestInTimeTheClosestIsTakenAndTapsBeforeFlicks) {
    {
        TouchWorld w;
        // The boxes are 2 wide, so this one spans x from -0.5 to 1.5 and the next from -0.8 to
        // 1.2. The ray at x = 0 meets all three, which leaves time first and then distance to the
        // ray (0.2 against 0.5) to decide, not depth.
        NoteScript& far = w.Target(NoteKind::Tap, 50, {0.5f, 0, 10}, 6);
        NoteScript& close = w.Target(NoteKind::Tap, 50, {0.2f, 0, 20}, 6);
        NoteScript& later = w.Target(NoteKind::Tap, 80, {0, 0, 5}, 6);
        w.Touch(0, engine::TouchPhase::Began, kCentre);
        w.Frame();
        EXPECT_TRUE(close.isHit) << "closest to where the ray meets it";
        EXPECT_FALSE(far.isHit);
        EXPECT_FALSE(later.isHit) << "later in time, though nearer the camera";
    }
    {
        TouchWorld w;
        // The times are equal and the flick is better placed both across and in depth, so only the
        // preference for taps and holds can make the other note win.
        NoteScript& flick = w.Target(NoteKind::Flick, 50, {0.1f, 0, 10}, 8);
        NoteScript& tap = w.Target(NoteKind::LN, 50, {0.5f, 0, 20}, 6);
        w.Touch(0, engine::TouchPhase::Began, kCentre);
        w.Frame();
        EXPECT_TRUE(tap.isHit) << "a tap or hold is preferred to a flick";
        EXPECT_FALSE(flick.isHit);
    }
}

TEST(FingerTouches, AFlickAheadInTimeBlocksTheTapBehindIt) {
    TouchWorld w;
    // The flick is due in 20 ms and the tap in 60, so the flick is the nearest in time and the tap
    // is no candidate, although the ray passes through both boxes.
    NoteScript& flick = w.Target(NoteKind::Flick, 20, {0, 0, 10}, 8);
    NoteScript& tap = w.Target(NoteKind::Tap, 60, {0, 0, 20}, 6);
    w.Touch(0, engine::TouchPhase::Began, kCentre);
    w.Frame();
    EXPECT_FALSE(flick.isHit) << "flicks are never taken by touching down";
    EXPECT_FALSE(tap.isHit);
}

TEST(FingerTouches, TwoFingersTouchingDownTogetherTakeTwoNotes) {
    TouchWorld w;
    NoteScript& a = w.Target(NoteKind::Tap, 50, {0, 0, 10}, 6);
    // Both are due at the same time and this one lies 0.5 off the ray, so the first finger takes
    // the other. The second finger, handled in the same frame at the same point, must skip that
    // one to reach this.
    NoteScript& b = w.Target(NoteKind::Tap, 50, {0.5f, 0, 20}, 6);
    w.Touch(0, engine::TouchPhase::Began, kCentre);
    w.Touch(1, engine::TouchPhase::Began, kCentre);
    w.Frame();
    EXPECT_TRUE(a.isHit);
    EXPECT_TRUE(b.isHit) << "the second finger passes over the note the first took";
    EXPECT_EQ(w.input->toBeDeleted.size(), 2u);
    EXPECT_EQ(FingerTouches::touchCount, 2);
}

TEST(FingerTouches, AFlickNeedsTwoMovedFramesAndMeasuresFromTheLastMovedPosition) {
    TouchWorld w;
    const engine::Vector2 far{1000, 360};
    w.Target(NoteKind::Tap, 500, {0, 0, 10}, 0);  // out of every cast layer
    NoteScript& flick = w.Target(NoteKind::Flick, 100, {0, 0, 10}, 8);
    w.Touch(0, engine::TouchPhase::Began, far);
    w.Frame();
    w.Touch(0, engine::TouchPhase::Moved, kCentre);  // fast, but the first Moved frame ever
    w.Frame();
    // The finger jumped 360 px from where it touched down, but the Began position does not serve
    // as a start for measuring speed. This frame only records the centre, from which the later 20
    // px are counted.
    EXPECT_FALSE(flick.isHit);
    w.Frame();  // Stationary: the recorded position stays
    w.Touch(0, engine::TouchPhase::Moved, {660, 360});  // 20 px in one frame: 1200 px/s at 60 fps
    w.Frame();
    EXPECT_TRUE(flick.isHit);
}

TEST(FingerTouches, DragsAreCaughtInAnyPhase) {
    TouchWorld w;
    NoteScript& drag = w.Target(NoteKind::Drag, 100, {0, 0, 10}, 9);
    // The finger lands away from the box and stays there for two frames. The catch further down
    // then comes from a Moved touch, with no new touch down.
    w.Touch(0, engine::TouchPhase::Began, {100, 100});
    w.Frame();
    w.Frame();  // resting elsewhere
    EXPECT_FALSE(drag.isHit);
    w.Touch(0, engine::TouchPhase::Moved, {630, 360});  // slow move onto the note
    w.Frame();
    EXPECT_TRUE(drag.isHit);
}

TEST(FingerTouches, AutoPlayAndPauseReadNoTouches) {
    {
        TouchWorld w;
        StaticThings::isAutoPlay = true;
        NoteScript& tap = w.Target(NoteKind::Tap, 50, {0, 0, 10}, 6);
        w.Frame();
        EXPECT_EQ(FingerTouches::touchCount, 1) << "auto play counts one finger every frame";
        w.Touch(0, engine::TouchPhase::Began, kCentre);
        w.Frame();
        EXPECT_FALSE(tap.isHit);
        EXPECT_EQ(FingerTouches::touchCount, 1);
    }
    {
        TouchWorld w;
        NoteScript& tap = w.Target(NoteKind::Tap, 50, {0, 0, 10}, 6);
        w.Touch(0, engine::TouchPhase::Began, {10, 10});
        w.Frame();
        EXPECT_EQ(FingerTouches::touchCount, 1);
        // One finger was counted before the pause. If touches were still read, the second finger
        // would raise the count to 2 and hit the tap.
        Stats::isOnPause = true;
        w.Touch(1, engine::TouchPhase::Began, kCentre);
        w.Frame();
        EXPECT_FALSE(tap.isHit);
        EXPECT_EQ(FingerTouches::touchCount, 1) << "kept from the last pass";
    }
}

TEST(FingerTouches, TheMouseTapsWithButtonsAndKeysAndFlicksWhenFast) {
    TouchWorld w;
    // Keeps the mouse from also acting as a finger, so the hits here come from the direct calls of
    // Mouse(). Each call follows a Frame(), which takes in the injected events.
    w.engine().input().mouseDrivesTouch = false;
    NoteScript& tap = w.Target(NoteKind::Tap, 50, {0, 0, 10}, 6);
    NoteScript& flick = w.Target(NoteKind::Flick, 100, {0, 0, 30}, 8);
    w.backend().Inject(engine::MouseMoveEvent{kCentre});
    // The key stays down until it is released near the end, so the flick is later hit without a
    // new press.
    w.backend().Inject(engine::KeyEvent{engine::KeyCode::Z, true});
    w.Frame();
    w.input->Mouse();
    EXPECT_TRUE(tap.isHit);
    EXPECT_FALSE(flick.isHit) << "the mouse has not moved";
    EXPECT_EQ(FingerTouches::touchCount, 1);
    // This move and the one back are equally fast. They differ in where the ray ends: off the
    // flick's box here, on it after the return.
    w.backend().Inject(engine::MouseMoveEvent{{kCentre.x + 200, kCentre.y}});
    w.Frame();
    w.input->Mouse();
    EXPECT_FALSE(flick.isHit) << "the ray has left the flick";
    w.backend().Inject(engine::MouseMoveEvent{kCentre});
    w.Frame();
    w.input->Mouse();
    EXPECT_TRUE(flick.isHit) << "200 px in a frame is fast";
    w.backend().Inject(engine::KeyEvent{engine::KeyCode::Z, false});
    w.Frame();
    w.input->Mouse();
    EXPECT_EQ(FingerTouches::touchCount, 0);
}

}  // namespace
