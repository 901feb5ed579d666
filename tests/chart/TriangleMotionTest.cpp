/*
 * Checks how chart events move, scale, turn and fade a built triangle over time. MotionWorld
 * builds the chart and steps the play clock and the engine's frames together at 10 ms, so a due
 * event starts from the clock while its change advances with the frames. The pause case drives
 * frames without the clock to tell these two apart. Tolerances in the cases leave room for one
 * frame's step.
 */
#include <gtest/gtest.h>

#include <string>

#include "chart/TriangleLoader.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "judge/Stats.h"
#include "support/PlayWorld.h"

namespace {

// A triangle with one far-away note and the given events, on a clock of 10 ms frames.
struct MotionWorld : test::PlayWorld {
    // Set in the constructor and owned by the scene, not by this struct.
    TriangleLoader* t = nullptr;
    float clock = 0;

    // The note at 900000 ms stays far out of reach while the events play, and the three idle
    // events keep the entry above the size limit whatever is passed in. `events` must not be
    // empty, since a comma follows it.
    explicit MotionWorld(const std::string& events) {
        engine().SetTargetFrameRate(100);
        t = &AddTriangle(test::OneTriangle(R"("notesDown":[{"hitTime":900000,"noteType":"Tap"}],"events":[)" + events +
                                           R"(,{"eventType":"Idle"},{"eventType":"Idle"},{"eventType":"Idle"}])"));
    }
    /// Runs frames until the clock has reached `ms` (10 ms a frame, as the frame rate).
    void Until(float ms) {
        // The frame at `ms` itself is included, and the clock is left at the next step: Until(990)
        // then Until(1000) runs exactly one more frame. A time already passed runs none.
        while (clock <= ms) {
            SetClock(clock);
            Frame();
            clock += 10;
        }
    }
    engine::Transform& tr() { return t->transform(); }
};

TEST(TriangleMotion, AnXEventJumpsToItsStartAndMovesEvenlyToItsEnd) {
    MotionWorld w(R"({"eventType":"X","startTime":1000,"endTime":3000,"startValue":-5,"endValue":5})");
    w.Until(990);
    EXPECT_EQ(w.tr().localPosition().x, 0);
    w.Until(1000);
    // One 10 ms step of this move is 10 * 10 / 2000 = 0.05, just inside the tolerance.
    EXPECT_NEAR(w.tr().localPosition().x, -5, 0.06f);
    w.Until(2000);
    EXPECT_NEAR(w.tr().localPosition().x, 0, 0.06f) << "half way after one second";
    w.Until(3100);
    EXPECT_EQ(w.tr().localPosition().x, 5);
    EXPECT_EQ(w.t->event_X_StartValue, -5);
    EXPECT_EQ(w.t->event_X_EndTime, 3000);
}

TEST(TriangleMotion, ScaleRotationAndAlphaEvents) {
    MotionWorld w(R"({"eventType":"Scale","startTime":100,"endTime":600,"startValue":10,"endValue":20},
                     {"eventType":"Rotation","startTime":100,"endTime":600,"startValue":90,"endValue":180},
                     {"eventType":"Alpha","startTime":100,"endTime":600,"startValue":0,"endValue":1})");
    w.Until(0);
    // Starts from red after the build has run, so that green reaching 1 shows the event set the
    // colour.
    w.t->TriTexture->color = engine::Color(1, 0, 0, 1);
    w.Until(100);
    // A value of 10 becomes 1 after the division by 10, and the transform gets 0.8 of that; the
    // end value 20 gives 2 and so 1.6.
    EXPECT_NEAR(w.tr().localScale().x, 0.8f, 0.02f);
    EXPECT_NEAR(w.tr().localEulerAngles().z, 90, 2.0f);
    EXPECT_EQ(w.t->TriTexture->color.g, 1) << "the picture turns white";
    EXPECT_NEAR(w.t->TriTexture->color.a, 0, 0.03f);
    w.Until(700);
    EXPECT_EQ(w.tr().localScale(), (engine::Vector3{1.6f, 1.6f, 1}));
    EXPECT_EQ(w.tr().localEulerAngles().z, 180);
    EXPECT_EQ(w.t->TriTexture->color, engine::Color::White());
    EXPECT_EQ(w.t->event_Scale_EndValue, 2) << "scale values are recorded divided by 10";
}

TEST(TriangleMotion, OfTwoEventsDueTogetherTheSecondIsAppliedOneFrameLaterAndReplacesTheFirst) {
    MotionWorld w(R"({"eventType":"X","startTime":100,"endTime":1100,"startValue":0,"endValue":10},
                     {"eventType":"X","startTime":100,"endTime":1100,"startValue":0,"endValue":-10})");
    w.Until(100);
    // One event leaves the queue per frame, so the second still waits after the frame in which
    // both are due.
    EXPECT_EQ(w.t->Event_X.size(), 1u);
    w.Until(110);
    EXPECT_TRUE(w.t->Event_X.empty());
    w.Until(1300);
    EXPECT_EQ(w.tr().localPosition().x, -10);
}

TEST(TriangleMotion, TiltFollowsThePosition) {
    MotionWorld w(R"({"eventType":"Idle"})");
    w.Until(0);
    // No event here moves the triangle, so the position set by hand is still there when the next
    // frame works out the tilt.
    w.tr().SetLocalPosition({10, -5, 0});
    w.Until(10);
    EXPECT_NEAR(w.tr().localEulerAngles().x, 4.3f, 1e-4f);
    EXPECT_NEAR(w.tr().localEulerAngles().y, 8.4f, 1e-4f);
}

TEST(TriangleMotion, PauseHoldsTheMoveButNotTheFade) {
    MotionWorld w(R"({"eventType":"X","startTime":100,"endTime":1100,"startValue":0,"endValue":10},
                     {"eventType":"Alpha","startTime":100,"endTime":1100,"startValue":0,"endValue":1})");
    w.Until(500);
    const float x = w.tr().localPosition().x;
    const float a = w.t->TriTexture->color.a;
    Stats::isOnPause = true;
    for (int f = 0; f < 30; ++f) w.Frame();  // the play clock stands still
    EXPECT_EQ(w.tr().localPosition().x, x);
    // 30 frames of 10 ms are 0.3 of the one-second fade, so alpha rises by about 0.3; starting
    // near 0.4, it has room to do so.
    EXPECT_GT(w.t->TriTexture->color.a, a + 0.25f);
    Stats::isOnPause = false;
    w.Frame();
    EXPECT_GT(w.tr().localPosition().x, x);
}

}  // namespace
