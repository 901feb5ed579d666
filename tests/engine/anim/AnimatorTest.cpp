/*
 * Drives Animator state machines with engine frames or direct Advance calls and checks which state
 * they reach, how much time they have spent there and which callbacks ran. Controllers are built
 * in code and handed to an animator, which enters its first state as soon as it is added. Engine
 * frames last 1/60 s here, and the expected times are counted from that. Faulty controllers and
 * unknown names are checked through the captured log.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

using engine::Animator;
using engine::AnimatorCompare;
using engine::AnimatorController;

class AnimatorTest : public ::testing::Test {
protected:
    // Some warnings are given once per process, so that memory is cleared to let each test see its
    // own.
    AnimatorTest() { engine::Log::ResetOnce(); }

    engine::Engine eng{std::make_unique<engine::HeadlessBackend>()};
    std::vector<std::string> events;

    // A cover that shows until told to leave, plays a 0.4 s exit, then is gone.
    std::shared_ptr<AnimatorController> Cover() {
        auto c = std::make_shared<AnimatorController>("Cover");
        // The returned callback keeps its own copy of the text but points at the fixture, so it
        // may run only while the fixture lives.
        auto log = [this](std::string what) { return [this, what](Animator&) { events.push_back(what); }; };
        c->AddState("Shown", 1.0f).Loop().OnEnter(log("enter Shown")).OnExit(log("exit Shown"));
        c->AddState("Exit", 0.4f)
            .Next("Gone")
            .OnEnter(log("enter Exit"))
            .OnExit(log("exit Exit"))
            .OnUpdate([this](Animator&, float t) {
                // The exact comparison works because the last update of a finishing state gets
                // precisely 1, not the slightly larger value the frame step may reach.
                if (t == 1.0f) events.push_back("Exit at 1");
            });
        c->AddState("Gone", 0).OnEnter(log("enter Gone"));
        c->AddTransition("Shown", "Exit").OnTrigger("leave");
        // "reset" leads back to Shown from anywhere, which the any-state test uses.
        c->AddAnyStateTransition("Shown").OnTrigger("reset");
        return c;
    }

    Animator& MakeAnimator(std::shared_ptr<const AnimatorController> c) {
        return eng.activeScene().CreateGameObject("Cover").AddComponent<Animator>(std::move(c));
    }
};

TEST_F(AnimatorTest, TriggerPlaysTheExitThenMovesOnWhenItFinishes) {
    Animator& a = MakeAnimator(Cover());
    EXPECT_TRUE(a.IsInState("Shown"));  // entered on waking
    eng.RunFrames(30);
    EXPECT_TRUE(a.IsInState("Shown"));
    // 30 frames of 1/60 s are half of the state's 1 s.
    EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-4f);

    a.SetTrigger("leave");
    eng.RunFrames(1);
    EXPECT_EQ(a.currentStateName(), "Exit");
    EXPECT_FALSE(a.IsTriggerSet("leave"));  // consumed
    // The frame that takes the transition already counts for the new state: 1/60 s of 0.4 s is
    // about 0.042.
    EXPECT_NEAR(a.normalizedTime(), (1.0f / 60) / 0.4f, 1e-4f);
    // That makes 23 frames in Exit, about 0.383 s, just short of its 0.4 s.
    eng.RunFrames(22);
    EXPECT_TRUE(a.IsInState("Exit"));
    EXPECT_FALSE(a.isStateFinished());
    eng.RunFrames(1);  // 24 frames of 1/60 s = 0.4 s
    EXPECT_TRUE(a.IsInState("Gone"));
    EXPECT_EQ(events, (std::vector<std::string>{"enter Shown", "exit Shown", "enter Exit", "Exit at 1", "exit Exit",
                                                "enter Gone"}));
    eng.RunFrames(10);
    EXPECT_TRUE(a.IsInState("Gone"));
    EXPECT_EQ(a.normalizedTime(), 1.0f);  // zero-length states count as finished
}

TEST_F(AnimatorTest, AnyStateTransitionsFireFromEveryOtherState) {
    Animator& a = MakeAnimator(Cover());
    a.Play("Gone");
    a.SetTrigger("reset");
    eng.RunFrames(1);
    EXPECT_TRUE(a.IsInState("Shown"));
    EXPECT_FALSE(a.IsTriggerSet("reset"));

    // Already in Shown: a transition to itself does not fire, so the trigger waits.
    eng.RunFrames(6);
    a.SetTrigger("reset");
    eng.RunFrames(1);
    // Eight frames: the one that entered Shown, the six after it and this one. Had the transition
    // fired again, the time would have started over.
    EXPECT_NEAR(a.stateTime(), 8.0f / 60, 1e-5f);
    EXPECT_TRUE(a.IsTriggerSet("reset"));
    // Both triggers are now set. "reset" is still blocked because the state is Shown, so "leave"
    // wins this frame, and "reset" fires in the next one, once the state is Exit.
    a.SetTrigger("leave");
    eng.RunFrames(1);
    EXPECT_TRUE(a.IsInState("Exit"));
    eng.RunFrames(1);  // the waiting trigger fires as soon as it can
    EXPECT_TRUE(a.IsInState("Shown"));
    EXPECT_FALSE(a.IsTriggerSet("reset"));
}

TEST_F(AnimatorTest, ParametersGateTransitions) {
    auto c = std::make_shared<AnimatorController>("Runner");
    c->AddBool("grounded", true);
    c->AddFloat("speed");
    c->AddInteger("lives", 3);
    c->AddState("Idle", 1).Loop();
    c->AddState("Run", 1).Loop();
    c->AddState("Jump", 0.5f).Next("Idle");
    c->AddState("Dead", 0);
    c->AddTransition("Idle", "Run").WhenFloat("speed", AnimatorCompare::Greater, 0.5f);
    c->AddTransition("Run", "Idle").WhenFloat("speed", AnimatorCompare::Less, 0.1f);
    c->AddTransition("Run", "Jump").OnTrigger("jump").WhenBool("grounded", true);
    c->AddAnyStateTransition("Dead").WhenInteger("lives", AnimatorCompare::Equals, 0);
    Animator& a = MakeAnimator(c);

    struct Step {
        const char* what;
        void (*act)(Animator&);
        const char* expected;
    };
    // The steps build on each other, with one frame after each. 0.3 is not above 0.5, so "slow"
    // stays in Idle. The jump trigger set in the air stays set until landing meets the second
    // condition. Jump lasts 30 frames, so it is still playing when lives change to 1 and then 0.
    const Step steps[] = {
        {"slow", [](Animator& x) { x.SetFloat("speed", 0.3f); }, "Idle"},
        {"fast", [](Animator& x) { x.SetFloat("speed", 2.0f); }, "Run"},
        {"jump while airborne", [](Animator& x) { x.SetBool("grounded", false); x.SetTrigger("jump"); }, "Run"},
        {"land", [](Animator& x) { x.SetBool("grounded", true); }, "Jump"},
        {"lose lives", [](Animator& x) { x.SetInteger("lives", 1); }, "Jump"},
        {"last life", [](Animator& x) { x.SetInteger("lives", 0); }, "Dead"},
    };
    for (const Step& s : steps) {
        s.act(a);
        eng.RunFrames(1);
        EXPECT_EQ(a.currentStateName(), s.expected) << s.what;
    }
    EXPECT_EQ(a.GetInteger("lives"), 0);
    // The jump trigger was used up by landing, not left over for a later jump.
    EXPECT_FALSE(a.IsTriggerSet("jump"));
    eng.RunFrames(5);
    EXPECT_TRUE(a.IsInState("Dead"));  // any-state transitions never re-enter their own state
}

TEST_F(AnimatorTest, ChainsCarryOverTimeAndSpeedScalesIt) {
    auto c = std::make_shared<AnimatorController>("Chain");
    c->AddState("A", 0.25f).Next("B");
    c->AddState("B", 0.25f).Next("C");
    c->AddState("C", 1.0f).Loop();
    c->AddState("Short", 0.3f).Next("C");
    Animator& a = MakeAnimator(c);
    // A takes 0.25 s of the 0.3 s and the remaining 0.05 s goes to B.
    a.Advance(0.3f);
    EXPECT_TRUE(a.IsInState("B"));
    EXPECT_NEAR(a.stateTime(), 0.05f, 1e-6f);
    // 0.05 + 0.6 = 0.65 s in B, less its length of 0.25, leaves 0.4 s for C. One call can thus
    // cross a state's end without losing time.
    a.Advance(0.6f);  // through the rest of B into C
    EXPECT_TRUE(a.IsInState("C"));
    EXPECT_NEAR(a.stateTime(), 0.4f, 1e-6f);
    a.Advance(1.0f);
    EXPECT_NEAR(a.normalizedTime(), 1.4f, 1e-5f);  // looping states count their plays

    a.Play("Short");
    for (int i = 0; i < 3; ++i) a.Advance(0.1f);  // three float steps fall just short of 0.3f
    // The state still finishes, so the end test allows for a small rounding error.
    EXPECT_TRUE(a.IsInState("C"));

    a.Play("A");
    a.SetSpeed(2);
    // Seven frames at double speed are 14/60, about 0.233 s, still inside A. The eighth brings
    // 16/60, about 0.267 s, which passes 0.25 and leaves 1/60 s for B.
    eng.RunFrames(7);
    EXPECT_TRUE(a.IsInState("A"));
    eng.RunFrames(1);  // 8 frames at double speed = 0.25 s
    EXPECT_TRUE(a.IsInState("B"));
    a.SetSpeed(0);
    eng.RunFrames(30);
    EXPECT_TRUE(a.IsInState("B"));
    EXPECT_NEAR(a.stateTime(), 1.0f / 60, 1e-5f);  // the time carried over from A, frozen
}

TEST_F(AnimatorTest, DisabledAnimatorsDoNotAdvance) {
    Animator& a = MakeAnimator(Cover());
    // A trigger set before disabling is kept, not lost: it fires on the first frame after
    // enabling, while the 30 frames in between add no time.
    a.SetTrigger("leave");
    a.SetEnabled(false);
    eng.RunFrames(30);
    EXPECT_TRUE(a.IsInState("Shown"));
    EXPECT_EQ(a.stateTime(), 0.0f);
    a.SetEnabled(true);
    eng.RunFrames(1);
    EXPECT_TRUE(a.IsInState("Exit"));
}

TEST_F(AnimatorTest, UnknownNamesWarnOnceAndAreIgnored) {
    Animator& a = MakeAnimator(Cover());
    engine::LogCapture log;
    a.SetTrigger("levae");
    a.SetTrigger("levae");
    a.Play("Hidden");
    a.Play("Hidden");
    a.SetBool("leave", true);  // a trigger, not a bool
    // Five calls give three warnings, since the repeats of SetTrigger and Play stay silent.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains("SetTrigger(\"levae\")"));
    EXPECT_TRUE(log.Contains("Play(\"Hidden\")"));
    EXPECT_TRUE(log.Contains("\"leave\" is a trigger parameter, not a bool"));
    EXPECT_TRUE(log.Contains("\"Cover\""));
    eng.RunFrames(5);
    EXPECT_TRUE(a.IsInState("Shown"));
}

TEST_F(AnimatorTest, BrokenControllerPartsAreReportedAndLeftOut) {
    // The capture opens before the controller is built, so problems are seen whether they are
    // reported while building or when the animator takes the controller.
    engine::LogCapture log;
    auto c = std::make_shared<AnimatorController>("Broken");
    c->AddFloat("speed");
    c->AddState("Idle", 1).Loop().Next("Nowhere");
    c->AddState("Idle", 2);  // a duplicate
    c->AddState("Other", -1);
    c->AddTransition("Idle", "Missing").OnTrigger("go");
    c->AddTransition("Ghost", "Other").OnTrigger("go");
    c->AddTransition("Idle", "Other").WhenBool("speed", true);  // a float tested as a bool
    c->AddTransition("Idle", "Other").WhenFloat("undeclared", AnimatorCompare::Less, 1);
    c->AddTransition("Idle", "Other");  // neither trigger nor condition
    Animator& a = MakeAnimator(c);
    for (const char* fragment : {"second state named \"Idle\"", "length -1", "never finishes", "unknown state",
                                 "starts from an unknown state", "does not fit its type", "undeclared parameter",
                                 "neither a trigger nor a condition"})
        EXPECT_TRUE(log.Contains(fragment)) << fragment;
    // With "go" set and a speed given, any broken transition that had been kept could now fire.
    // Staying in Idle shows they were dropped, and that the first of the two Idle states still
    // works.
    a.SetTrigger("go");
    a.SetFloat("speed", 0.5f);
    eng.RunFrames(3);
    EXPECT_TRUE(a.IsInState("Idle"));
}

TEST_F(AnimatorTest, PlayFromACallbackFollowsTheCurrentChange) {
    auto c = Cover();
    auto again = std::make_shared<AnimatorController>("Again");
    again->AddState("Gone", 0).OnEnter([this, c](Animator& x) {
        events.push_back("enter Gone");
        // Play asks for a change while Gone is still being entered, so it waits until that change
        // is complete. The events show it: Gone is entered first, then Shown, all before any frame
        // has run.
        x.Play("Shown");
        x.SetController(c);  // refused from inside a callback
    });
    again->AddState("Shown", 1).Loop().OnEnter([this](Animator&) { events.push_back("enter Shown"); });
    engine::LogCapture log;
    Animator& a = MakeAnimator(again);
    EXPECT_TRUE(a.IsInState("Shown"));
    EXPECT_EQ(a.controller(), again.get());
    EXPECT_TRUE(log.Contains("SetController"));
    EXPECT_EQ(events, (std::vector<std::string>{"enter Gone", "enter Shown"}));

    events.clear();
    // Outside a callback the same call is accepted, and the new controller's first state is
    // entered at once.
    a.SetController(c);
    EXPECT_TRUE(a.IsInState("Shown"));
    EXPECT_EQ(a.controller(), c.get());
    EXPECT_EQ(events, (std::vector<std::string>{"enter Shown"}));
}

TEST_F(AnimatorTest, AnimatorsWithoutAControllerOrStatesDoNothing) {
    engine::LogCapture log;
    Animator& none = eng.activeScene().CreateGameObject("Empty").AddComponent<Animator>();
    none.SetTrigger("go");
    none.Play("Idle");
    EXPECT_EQ(none.currentStateName(), "");
    Animator& empty = MakeAnimator(std::make_shared<AnimatorController>("Nothing"));
    empty.Play("Idle");
    eng.RunFrames(2);
    // With no states there is no current state, and an empty name does not count as a match for
    // that.
    EXPECT_FALSE(empty.IsInState(""));
    // One warning each for the trigger and the Play on the animator without a controller, and one
    // for the Play on the controller without states.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
}

}  // namespace
