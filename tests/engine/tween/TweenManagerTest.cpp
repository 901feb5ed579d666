/*
 * Checks tween behaviour against a headless engine, whose fixed frame length turns every expected
 * value into plain arithmetic on frame counts. The tests create tweens through the manager,
 * configure them through the returned handle, advance time and then compare the target's value,
 * the handle's state and the callbacks that ran. Time moves either through engine frames or
 * through direct calls to Advance, which allow a step of any size. Values during the motion are
 * compared with a tolerance, while end values are mostly compared exactly, because a finished
 * tween must land on its end value and not merely near it.
 */
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace {

using engine::Color;
using engine::Ease;
using engine::LoopType;
using engine::Transform;
using engine::Tween;
using engine::Vector3;

// A component that owns tweened values, the way a sprite or a label would.
struct Sprite : engine::Component {
    // Starts opaque white, so tests that need another starting colour must set it before they
    // create the tween.
    Color color{1, 1, 1, 1};
    float opacity = 1;
};

// Gives each test its own engine and manager, so no tween or object carries over from one test to
// the next. Frame counts convert to seconds by dividing by 60: 15 frames are 0.25 s.
class TweenTest : public ::testing::Test {
protected:
    engine::Engine eng{std::make_unique<engine::HeadlessBackend>()};
    // Must stay declared after eng: members are initialised in declaration order, and this
    // initialiser both calls eng and passes it on.
    engine::TweenManager& tweens = eng.AddService<engine::TweenManager>(eng);

    // Every call creates a new object in the active scene, even when the name repeats, so a loop
    // gets a fresh transform on each round.
    Transform& MakeTransform(const std::string& name = "Obj") {
        return eng.activeScene().CreateGameObject(name).transform();
    }
    // The headless clock moves 1/60 s per frame; frame k ends at k/60 s.
    void RunTo(int& frame, int target) {
        // Runs only the difference, so target must not be less than frame. The caller's counter
        // has to start at 0 when the tween is created, or the key times shift.
        eng.RunFrames(target - frame);
        frame = target;
    }
};

// Moves x from 2 to 12 in one second under several eases. With Linear, frame 15 gives 2 + 10 *
// 0.25 = 4.5; the other eases replace 0.25 by their own value at that time.
TEST_F(TweenTest, ValuesFollowTheEaseAtKeyTimesAndLandExactly) {
    for (Ease ease : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutCubic, Ease::OutBack, Ease::OutBounce,
                      Ease::InElastic, Ease::InOutFlash}) {
        SCOPED_TRACE(std::string(engine::EaseName(ease)));
        Transform& t = MakeTransform();
        t.SetLocalPosition({2, 7, 9});
        int completions = 0;
        Tween tw = tweens.LocalMoveX(t, 12.0f, 1.0f).SetEase(ease).OnComplete([&] { ++completions; });
        int frame = 0;
        // 59 is the last frame before the end, so the tween is still seen active one frame short
        // of completing.
        for (int key : {6, 15, 30, 45, 59}) {
            RunTo(frame, key);
            const float expected = 2.0f + 10.0f * engine::Evaluate(ease, static_cast<float>(key) / 60.0f);
            EXPECT_NEAR(t.localPosition().x, expected, 1e-4f) << "at frame " << key;
            EXPECT_EQ(t.localPosition().y, 7.0f);  // other axes untouched
            EXPECT_TRUE(tw.IsActive());
        }
        RunTo(frame, 60);
        // Exact on purpose: the last step has to store the end value itself, whatever rounding the
        // ease formula brings.
        EXPECT_EQ(t.localPosition().x, 12.0f);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(tw.IsActive());
        // Ten more frames show that a finished tween does not report completion again.
        RunTo(frame, 70);
        EXPECT_EQ(completions, 1);
    }
}

// The default ease is fixed when a tween is created. Tween a keeps OutQuad although the default
// changes before any frame has run, so at a quarter of the time it is at 0.4375 while b is at
// 0.25.
TEST_F(TweenTest, DefaultEaseIsOutQuadAndChangesOnlyLaterTweens) {
    EXPECT_EQ(tweens.defaultEase(), Ease::OutQuad);
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    tweens.LocalMoveX(a, 1.0f, 1.0f);
    tweens.SetDefaultEase(Ease::Linear);
    tweens.LocalMoveX(b, 1.0f, 1.0f);
    eng.RunFrames(15);
    EXPECT_NEAR(a.localPosition().x, engine::Evaluate(Ease::OutQuad, 0.25f), 1e-5f);
    EXPECT_NEAR(b.localPosition().x, 0.25f, 1e-5f);
}

// The delay covers frames 1 to 15 and the motion the 30 frames after it, so completion falls on
// frame 45. The start value is read at frame 15, not at creation, which is why the move to 5
// during the delay counts.
TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenWhenTheDelayEnds) {
    Transform& t = MakeTransform();
    int done = 0;
    Tween tw = tweens.LocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f).OnComplete([&] { ++done; });
    int frame = 0;
    RunTo(frame, 10);
    EXPECT_EQ(t.localPosition().x, 0.0f);
    t.SetLocalPosition({5, 0, 0});  // moved by something else during the delay
    RunTo(frame, 15);
    EXPECT_NEAR(t.localPosition().x, 5.0f, 1e-5f);
    RunTo(frame, 30);
    EXPECT_NEAR(t.localPosition().x, 3.0f, 1e-4f);  // half-way from 5 to 1
    RunTo(frame, 44);
    EXPECT_EQ(done, 0);
    RunTo(frame, 45);
    EXPECT_EQ(t.localPosition().x, 1.0f);
    EXPECT_EQ(done, 1);
    // Too late to change the delay now that it moved; the call is refused and logged.
    engine::LogCapture log;
    // The capture must exist before the refused call, and one frame has to run first so that this
    // tween has already moved.
    Tween late = tweens.LocalMoveY(t, 1.0f, 1.0f);
    eng.RunFrames(1);
    late.SetDelay(3.0f);
    EXPECT_TRUE(log.Contains("SetDelay"));
}

// Each pass lasts 30 frames. Frame 36 is 6 frames into the second pass: 6 / 30 = 0.2 for Restart,
// and 1 - 0.2 = 0.8 for Yoyo, which runs that pass backwards. A yoyo therefore ends at its start
// value after an even number of loops and at its end value after an odd one.
TEST_F(TweenTest, LoopsRestartAndYoyo) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<std::pair<int, float>> samples;  // frame -> expected value (linear 0 -> 1 over 0.5 s)
        int endFrame;
        float endValue;
    };
    // The Restart row has no sample on a pass boundary, where the value jumps from 1 back to 0.
    const Case cases[] = {
        {LoopType::Restart, 3, {{15, 0.5f}, {45, 0.5f}, {36, 0.2f}, {75, 0.5f}}, 90, 1.0f},
        {LoopType::Yoyo, 2, {{15, 0.5f}, {30, 1.0f}, {36, 0.8f}, {45, 0.5f}}, 60, 0.0f},
        {LoopType::Yoyo, 3, {{36, 0.8f}, {66, 0.2f}, {75, 0.5f}}, 90, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loops) + (c.type == LoopType::Yoyo ? " yoyo" : " restart"));
        auto& owner = eng.activeScene().CreateGameObject("Owner").AddComponent<Sprite>();
        // Set before the tween exists, since the samples assume a start at 0 and the component's
        // default is 1.
        owner.opacity = 0;
        int done = 0;
        Tween tw = tweens.Value(&owner, &owner.opacity, 1.0f, 0.5f)
                       .SetEase(Ease::Linear)
                       .SetLoops(c.loops, c.type)
                       .OnComplete([&] { ++done; });
        int frame = 0;
        auto samples = c.samples;
        // RunTo can only go forward, and the first row lists frame 45 before frame 36. The copy is
        // needed because the cases are const.
        std::sort(samples.begin(), samples.end());
        for (auto [at, expected] : samples) {
            RunTo(frame, at);
            EXPECT_NEAR(owner.opacity, expected, 1e-4f) << "at frame " << at;
        }
        // One frame before the end the tween must still be active, so completing a pass too early
        // is caught as well as completing too late.
        RunTo(frame, c.endFrame - 1);
        EXPECT_TRUE(tw.IsActive());
        RunTo(frame, c.endFrame);
        EXPECT_EQ(owner.opacity, c.endValue);
        EXPECT_EQ(done, 1);
    }
}

// A loop count of -1 never completes by itself: 600 frames are 10 s, or 20 passes of 0.5 s,
// without a callback.
TEST_F(TweenTest, EndlessLoopRunsUntilKilled) {
    Transform& t = MakeTransform();
    int done = 0;
    Tween tw = tweens.LocalMoveX(t, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++done; });
    eng.RunFrames(600);
    EXPECT_TRUE(tw.IsPlaying());
    EXPECT_EQ(done, 0);
    // An endless yoyo has no last pass to derive a final value from, so completing it by hand puts
    // it on the end value, 1, and runs the callback once.
    tw.Kill(true);
    EXPECT_EQ(t.localPosition().x, 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tw.IsActive());
}

// Angles are interpolated as plain numbers, without wrapping at 360. After a quarter of the time,
// by is at 30 + 720 * 0.25 = 210 and to is at 350 - 340 * 0.25 = 265.
TEST_F(TweenTest, RotationsInterpolateEulerAnglesBeyondOneTurn) {
    Transform& by = MakeTransform("By");
    by.SetLocalEulerAngles({0, 0, 30});
    Transform& to = MakeTransform("To");
    to.SetLocalEulerAngles({0, 0, 350});
    tweens.LocalRotateBy(by, {0, 0, 720}, 1.0f).SetEase(Ease::Linear);
    tweens.LocalRotate(to, {0, 0, 10}, 1.0f).SetEase(Ease::Linear);
    eng.RunFrames(15);
    EXPECT_NEAR(by.localEulerAngles().z, 210.0f, 1e-3f);
    EXPECT_NEAR(to.localEulerAngles().z, 265.0f, 1e-3f);  // the long way back, no shortest path
    eng.RunFrames(15);
    EXPECT_NEAR(by.localEulerAngles().z, 390.0f, 1e-3f);
    eng.RunFrames(30);
    // The final angle stays 30 + 720 = 750 and is not reduced to 30, so code that reads it back
    // must accept values above 360.
    EXPECT_EQ(by.localEulerAngles().z, 750.0f);
    EXPECT_EQ(to.localEulerAngles().z, 10.0f);
}

// With SetRelative the given vector is an offset: {1, 2, 3} plus {10, 0, -1} ends at {11, 2, 2}.
TEST_F(TweenTest, RelativeMovesOffsetFromTheStart) {
    Transform& t = MakeTransform();
    t.SetLocalPosition({1, 2, 3});
    tweens.LocalMove(t, {10, 0, -1}, 0.5f).SetRelative();
    eng.RunFrames(30);
    EXPECT_EQ(t.localPosition(), (Vector3{11, 2, 2}));
}

// Kill returns how many tweens it ended. Without completing, the value stays where it was and no
// callback runs; with completing, the value jumps to its end and the callback runs.
TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    std::vector<std::string> calls;
    tweens.LocalMoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("a"); });
    tweens.LocalMoveY(a, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("a2"); });
    Tween onB = tweens.LocalMoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("b"); });
    eng.RunFrames(30);

    EXPECT_EQ(tweens.Kill(a), 2);
    EXPECT_NEAR(a.localPosition().x, 0.5f, 1e-4f);  // stays where it was
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(tweens.IsTweening(a));
    EXPECT_TRUE(onB.IsActive());  // another target is untouched
    // Further frames show that the killed tweens no longer write to their target.
    eng.RunFrames(5);
    EXPECT_NEAR(a.localPosition().x, 0.5f, 1e-4f);

    // The target is passed by pointer here and by reference elsewhere; both forms have to find the
    // same tweens.
    EXPECT_EQ(tweens.Kill(&b, /*complete=*/true), 1);
    EXPECT_EQ(b.localPosition().x, 1.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
    EXPECT_EQ(tweens.Kill(b, true), 0);  // nothing left, no second callback
    EXPECT_EQ(calls.size(), 1u);
}

// The count of 2 is made up of the move on the object's transform and the fade on its sprite. The
// child's tween belongs to another object and keeps running, although its transform is parented to
// this one.
TEST_F(TweenTest, AGameObjectTargetReachesItsTransformAndComponentsButNotItsChildren) {
    engine::GameObject& go = eng.activeScene().CreateGameObject("Card");
    auto& sprite = go.AddComponent<Sprite>();
    Transform& child = eng.activeScene().CreateGameObject("Child", &go.transform()).transform();
    tweens.LocalMoveX(go.transform(), 1.0f, 1.0f);
    tweens.Fade(sprite, &sprite.opacity, 0.0f, 1.0f);
    Tween childTween = tweens.LocalMoveX(child, 1.0f, 1.0f);
    EXPECT_EQ(tweens.Pause(&go), 2);  // an Object pointer is treated like the object
    EXPECT_TRUE(childTween.IsPlaying());
    EXPECT_EQ(tweens.Play(go), 2);
    EXPECT_TRUE(tweens.IsTweening(&sprite));
    EXPECT_EQ(tweens.Kill(go, true), 2);
    EXPECT_EQ(go.transform().localPosition().x, 1.0f);
    EXPECT_EQ(sprite.opacity, 0.0f);
    EXPECT_TRUE(childTween.IsActive());
    EXPECT_FALSE(tweens.IsTweening(go));
}

// Completing during the delay must first take the start value, as the end of the delay would have
// done. The relative move then ends at {4 + 1, 0 + 1, 0}.
TEST_F(TweenTest, KillCompletingATweenStillInItsDelayUsesTheCurrentValue) {
    Transform& t = MakeTransform();
    t.SetLocalPosition({4, 0, 0});
    tweens.LocalMove(t, {1, 1, 0}, 1.0f).SetRelative().SetDelay(5.0f);
    tweens.LocalScale(t, 2.0f, 1.0f).SetLoops(2, LoopType::Yoyo).SetDelay(5.0f);
    eng.RunFrames(2);
    tweens.Kill(t, true);
    EXPECT_EQ(t.localPosition(), (Vector3{5, 1, 0}));
    EXPECT_EQ(t.localScale(), Vector3::One());  // an even yoyo ends where it started
}

// A paused tween remains active but does not use up time. The frames that count for t are 15, 15,
// 29 and 1, which make up the 60 of its duration; the 40 paused frames only advance the other
// tween.
TEST_F(TweenTest, PauseAndPlayByTargetAndByHandle) {
    Transform& t = MakeTransform("T");
    Transform& other = MakeTransform("Other");
    int done = 0;
    Tween tw = tweens.LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    Tween otherTween = tweens.LocalMoveX(other, 1.0f, 1.0f).SetEase(Ease::Linear);
    eng.RunFrames(15);
    EXPECT_EQ(tweens.Pause(t), 1);
    EXPECT_FALSE(tw.IsPlaying());
    EXPECT_TRUE(tw.IsActive());
    eng.RunFrames(30);
    EXPECT_NEAR(t.localPosition().x, 0.25f, 1e-4f);
    EXPECT_NEAR(other.localPosition().x, 0.75f, 1e-4f);
    EXPECT_EQ(tweens.Play(t), 1);
    EXPECT_TRUE(tw.IsPlaying());
    eng.RunFrames(15);
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-4f);
    tw.Pause();
    eng.RunFrames(10);
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-4f);
    tw.Play();
    eng.RunFrames(29);
    // 59 frames have been played by now, so completion is due on the next one and not earlier.
    EXPECT_EQ(done, 0);
    eng.RunFrames(1);
    EXPECT_EQ(t.localPosition().x, 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(otherTween.IsActive());
}

// When a target goes away, its tweens end without a callback and without a final write, whether
// they were aimed at the transform or at a component, by reference or by pointer.
TEST_F(TweenTest, DestroyedTargetsStopSilently) {
    engine::Scene& scene = eng.activeScene();
    engine::GameObject& go = scene.CreateGameObject("Doomed");
    auto& sprite = go.AddComponent<Sprite>();
    int calls = 0;
    Tween move = tweens.LocalMoveX(go.transform(), 5.0f, 1.0f).OnComplete([&] { ++calls; });
    Tween tint = tweens.Tint(&sprite, &sprite.color, Color{0, 0, 0, 1}, 1.0f).OnComplete([&] { ++calls; });
    Tween fade = tweens.Fade(sprite, &sprite.opacity, 0.0f, 1.0f).OnComplete([&] { ++calls; });
    eng.RunFrames(10);
    // Destruction is deferred, so one more frame has to run before the handles can be expected to
    // be inactive.
    scene.Destroy(go);
    eng.RunFrames(1);  // destroyed at the end of this frame
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(tint.IsActive());
    EXPECT_FALSE(fade.IsActive());
    eng.RunFrames(120);  // with ASan, any write into the freed objects would fail here
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.activeCount(), 0);
    EXPECT_EQ(tweens.Kill(&sprite, true), 0);
    // Completing through a handle whose tween already ended does nothing, so the callback count
    // stays at 0.
    move.Kill(true);
    EXPECT_EQ(calls, 0);
}

// Both tweens are created while scene A is being set up. The second has no scene object as its
// target, yet it ends with the scene too, which shows that a tween is also tied to the scene it
// was created in.
TEST_F(TweenTest, SceneUnloadKillsTheScenesTweens) {
    float outside = 0;  // lives outside any scene; its tween has a plain id as target
    int calls = 0;
    // Declared out here because the setup function fills them in when LoadNow runs it, and the
    // handles are checked after that function has returned.
    Tween objectTween, valueTween;
    eng.scenes().Register("A", [&](engine::Scene& s) {
        Transform& t = s.CreateGameObject("Mover").transform();
        objectTween = tweens.LocalMoveX(t, 5.0f, 1.0f).OnComplete([&] { ++calls; });
        valueTween = tweens.Value(&outside, &outside, 1.0f, 1.0f).OnComplete([&] { ++calls; });
    });
    eng.scenes().Register("B", nullptr);
    eng.scenes().LoadNow("A");
    eng.RunFrames(10);
    EXPECT_EQ(tweens.activeCount(), 2);
    // Remembered so that the exact comparison after 120 more frames can detect even one late
    // write.
    const float atUnload = outside;
    EXPECT_GT(atUnload, 0.0f);
    eng.scenes().LoadNow("B");
    EXPECT_EQ(tweens.activeCount(), 0);
    EXPECT_FALSE(objectTween.IsActive());
    EXPECT_FALSE(valueTween.IsActive());
    eng.RunFrames(120);
    EXPECT_EQ(outside, atUnload);
    EXPECT_EQ(calls, 0);
}

// The same tween at 60 and 240 frames per second: equal values at the times both frame rates
// sample, the same end state, on the same time.
TEST_F(TweenTest, FrameRateIndependent) {
    // Builds a separate engine for each frame rate and returns the samples with the completion
    // time. The move takes 0.1 + 3 * 0.7 = 2.2 s, well inside the 3 s that are run.
    auto run = [](int fps) {
        engine::Engine e(std::make_unique<engine::HeadlessBackend>());
        e.SetTargetFrameRate(fps);
        auto& m = e.AddService<engine::TweenManager>(e);
        Transform& t = e.activeScene().CreateGameObject("T").transform();
        double completedAt = -1;
        m.LocalMove(t, {3, -2, 1}, 0.7f)
            .SetEase(Ease::OutBack)
            .SetDelay(0.1f)
            .SetLoops(3, LoopType::Yoyo)
            .OnComplete([&] { completedAt = e.time().time; });
        m.LocalRotateBy(t, {0, 400, 0}, 1.3f).SetEase(Ease::InOutSine);
        std::vector<Vector3> samples;  // every 1/60 s
        // At 240 frames per second this is 4, so every fourth frame falls on a moment the 60 fps
        // run also samples. The rate must be a multiple of 60 for the two lists to line up.
        const int perSample = fps / 60;
        for (int frame = 1; frame <= fps * 3; ++frame) {
            e.Frame();
            // Position and rotation are added into one vector so that a single sample covers both
            // tweens.
            if (frame % perSample == 0) samples.push_back(t.localPosition() + t.localEulerAngles());
        }
        return std::make_pair(samples, completedAt);
    };
    auto [slow, slowDone] = run(60);
    auto [fast, fastDone] = run(240);
    ASSERT_EQ(slow.size(), fast.size());
    for (std::size_t i = 0; i < slow.size(); ++i) {
        EXPECT_NEAR(slow[i].x, fast[i].x, 1e-3f) << "sample " << i;
        EXPECT_NEAR(slow[i].y, fast[i].y, 1e-3f) << "sample " << i;
        EXPECT_NEAR(slow[i].z, fast[i].z, 1e-3f) << "sample " << i;
    }
    // Three yoyo passes end on the end value, so both runs should finish at {3, -2 + 400, 1},
    // compared exactly because both tweens are done by then.
    EXPECT_EQ(slow.back(), fast.back());
    EXPECT_NEAR(slowDone, 2.2, 1e-6);
    EXPECT_NEAR(fastDone, 2.2, 1e-6);
}

// A tween without duration jumps to its end on the first step after any delay. Even an endless
// loop count does not keep it alive, since its passes would take no time.
TEST_F(TweenTest, ZeroDurationCompletesOnItsFirstStep) {
    Transform& t = MakeTransform();
    int done = 0;
    tweens.LocalScale(t, {2, 3, 4}, 0.0f).OnComplete([&] { ++done; });
    Tween delayed = tweens.LocalMoveZ(t, 9.0f, 0.0f).SetDelay(0.5f).SetLoops(-1);
    eng.RunFrames(1);
    EXPECT_EQ(t.localScale(), (Vector3{2, 3, 4}));
    EXPECT_EQ(done, 1);
    // Together with the frame above this makes 29 of the 30 frames of the delay, so z must still
    // be 0.
    eng.RunFrames(28);
    EXPECT_EQ(t.localPosition().z, 0.0f);
    eng.RunFrames(1);
    EXPECT_EQ(t.localPosition().z, 9.0f);
    EXPECT_FALSE(delayed.IsActive());
}

// The end value has to be stored directly when time runs past the end, because computing it from
// the start would leave a rounding error that the exact comparisons below would catch.
TEST_F(TweenTest, OvershootLandsExactlyOnTheEndValue) {
    // Pairs for which start + (end - start) * 1 is not exactly end in float.
    float value = 1.1f;
    tweens.Value(&value, &value, -0.7f, 0.05f).SetEase(Ease::InOutSine);
    float big = -1.3f;
    tweens.Value(&big, &big, 7.1f, 0.5f);
    tweens.Advance(10.0f, 10.0f);  // one huge step, far past the end
    EXPECT_EQ(value, -0.7f);
    EXPECT_EQ(big, 7.1f);
    EXPECT_EQ(tweens.activeCount(), 0);
}

// Durations do not affect the callback order. All four tweens finish inside one step, and their
// callbacks run in the order of creation once every value has been written.
TEST_F(TweenTest, CallbacksRunInCreationOrderAfterAllTweensMoved) {
    float a = 0, b = 0, c = 0;
    std::vector<std::string> order;
    tweens.Value(&b, &b, 1.0f, 0.3f).OnComplete([&] {
        order.push_back("b");
        EXPECT_EQ(c, 1.0f);  // tweens created later have already moved this frame
    });
    tweens.Value(&a, &a, 1.0f, 0.1f).OnComplete([&] { order.push_back("a"); });
    tweens.Value(&c, &c, 1.0f, 0.2f).OnComplete([&] { order.push_back("c"); });
    float chained = 0;
    // Creating a tween from a callback must be possible while the manager is still working through
    // the pass. The new one is not stepped in that pass, so it is still at 0 after the first
    // Advance.
    tweens.Value(&a, &a, 2.0f, 0.5f).OnComplete([&] {
        order.push_back("a2");
        tweens.Value(&chained, &chained, 1.0f, 0.0f);  // starts next frame
    });
    tweens.Advance(1.0f, 1.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c", "a2"}));
    EXPECT_EQ(chained, 0.0f);
    // A step of zero time is enough to finish a tween of zero duration.
    tweens.Advance(0.0f, 0.0f);
    EXPECT_EQ(chained, 1.0f);

    order.clear();
    float x = 0;
    tweens.Value(&x, &x, 1.0f, 5.0f).OnComplete([&] { order.push_back("1"); });
    tweens.Value(&x, &x, 1.0f, 1.0f).OnComplete([&] { order.push_back("2"); });
    // Completing by hand follows creation order too, although the second tween has the shorter
    // duration.
    tweens.Kill(&x, true);
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2"}));
}

// Without an argument, From swaps the ends: the tween starts at the given 3 and runs to the value
// x had, 0. At frame 60 the motion is half done after its 0.5 s delay, so x is 1.5.
TEST_F(TweenTest, FromStartsAtTheGivenValue) {
    Transform& t = MakeTransform();
    t.SetLocalPosition({0, 1, 0});
    tweens.LocalMoveX(t, 3.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).From();
    EXPECT_EQ(t.localPosition().x, 3.0f);  // jumps at once, before the delay
    eng.RunFrames(60);
    EXPECT_NEAR(t.localPosition().x, 1.5f, 1e-4f);
    eng.RunFrames(30);
    EXPECT_EQ(t.localPosition().x, 0.0f);

    auto& sprite = eng.activeScene().CreateGameObject("S").AddComponent<Sprite>();
    // With an argument, From only replaces the start. The tint runs from blue to red, so red and
    // blue are both 0.5 half-way.
    tweens.Tint(sprite, &sprite.color, Color{1, 0, 0, 1}, 1.0f).SetEase(Ease::Linear).From(Color{0, 0, 1, 1});
    EXPECT_EQ(sprite.color, (Color{0, 0, 1, 1}));
    eng.RunFrames(30);
    EXPECT_NEAR(sprite.color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(sprite.color.b, 0.5f, 1e-4f);

    tweens.LocalScale(t, 2.0f, 1.0f).From(0.5f);  // uniform scale takes a float start
    EXPECT_EQ(t.localScale(), (Vector3{0.5f, 0.5f, 0.5f}));

    engine::LogCapture log;
    // The start must have the type of the tweened value; a float for a Vector3 move is reported in
    // the log.
    tweens.LocalMove(t, {1, 1, 1}, 1.0f).From(2.0f);
    EXPECT_TRUE(log.Contains("needs a Vector3"));
}

// The end is a world position, so the local value has to be worked out from the parent's state at
// each step. With the parent at x = 30 and scale 4, world x = 0 means local x = (0 - 30) / 4 =
// -7.5.
TEST_F(TweenTest, WorldMoveAndComposedAxes) {
    Transform& parent = MakeTransform("Parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = eng.activeScene().CreateGameObject("Child", &parent).transform();
    tweens.Move(child, {0, 5, 0}, 0.5f);
    Transform& free = MakeTransform("Free");
    // Two tweens on one position must each write only their own axis, or the one stepped later
    // would undo the other.
    tweens.LocalMoveX(free, 4.0f, 0.5f).SetEase(Ease::Linear);
    tweens.LocalMoveY(free, -4.0f, 1.0f).SetEase(Ease::Linear);
    eng.RunFrames(15);
    parent.SetLocalPosition({30, 0, 0});  // the world target holds while the parent moves
    parent.SetLocalScale({4, 4, 4});
    eng.RunFrames(15);
    EXPECT_NEAR(child.position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(child.position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(child.localPosition().x, -7.5f, 1e-4f);
    EXPECT_EQ(free.localPosition().x, 4.0f);
    EXPECT_NEAR(free.localPosition().y, -2.0f, 1e-4f);
}

// Some eases leave the range 0 to 1 on their way. Fade and Tint have to clamp what they write,
// whether the value is reached through a pointer or through a getter and setter.
TEST_F(TweenTest, ColoursAndOpacitiesStayInRange) {
    auto& sprite = eng.activeScene().CreateGameObject("S").AddComponent<Sprite>();
    sprite.color = {0.2f, 0.4f, 0.6f, 1.0f};
    sprite.opacity = 0.1f;
    Color viaAccess{0, 0, 0, 0};
    tweens.Fade(sprite, &sprite.color, 0.0f, 1.0f).SetEase(Ease::Linear);
    tweens.Fade(sprite, &sprite.opacity, 1.0f, 1.0f).SetEase(Ease::OutBack);  // overshoots past 1
    tweens.Tint(
             &viaAccess, [&] { return viaAccess; }, [&](Color c) { viaAccess = c; }, Color{1, 1, 1, 1}, 1.0f)
        .SetEase(Ease::InBack);  // undershoots below 0 at first
    // The starting values are the opposite extremes, so the first frame already replaces them if
    // the tweens go further.
    float maxOpacity = 0, minChannel = 1;
    for (int i = 0; i < 30; ++i) {
        eng.RunFrames(1);
        maxOpacity = std::max(maxOpacity, sprite.opacity);
        minChannel = std::min({minChannel, viaAccess.r, viaAccess.a});
    }
    EXPECT_NEAR(sprite.color.a, 0.5f, 1e-4f);
    EXPECT_EQ(sprite.color.r, 0.2f);  // a fade leaves the colour itself alone
    EXPECT_EQ(sprite.color.b, 0.6f);
    EXPECT_LE(maxOpacity, 1.0f);
    // Reaching exactly 1 within the first half shows that the overshoot was cut off there and that
    // the check above was really put to use.
    EXPECT_EQ(maxOpacity, 1.0f);
    EXPECT_GE(minChannel, 0.0f);
    eng.RunFrames(30);
    EXPECT_EQ(sprite.color.a, 0.0f);
    EXPECT_EQ(viaAccess, (Color{1, 1, 1, 1}));
}

// With the time scale at 0, only the tween marked unscaled advances: 30 frames bring it half-way
// while the other stays at 0.
TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    float game = 0, real = 0;
    tweens.Value(&game, &game, 1.0f, 1.0f).SetEase(Ease::Linear);
    tweens.Value(&real, &real, 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaled();
    engine::Time::SetTimeScale(0);
    eng.RunFrames(30);
    EXPECT_EQ(game, 0.0f);
    EXPECT_NEAR(real, 0.5f, 1e-4f);
}

// A handle must recognise that its own tween is over, even when the manager has since created
// another. Calls through it then change nothing, and a default-constructed handle behaves the same
// way.
TEST_F(TweenTest, HandlesOfFinishedTweensDoNotReachTheirSlotsNextTween) {
    float x = 0, y = 0;
    Tween old = tweens.Value(&x, &x, 1.0f, 0.0f);
    tweens.Advance(0.016f, 0.016f);
    Tween reused = tweens.Value(&y, &y, 1.0f, 1.0f);
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    old.Pause();
    old.SetEase(Ease::InBack);
    EXPECT_TRUE(reused.IsPlaying());
    Tween none;
    none.Kill(true);
    EXPECT_FALSE(none.IsActive());
}

// Setters run in the middle of the pass over the tweens, so starting or killing one there must not
// disturb the pass. The setter starts a second tween on its first call and ends its own once the
// value exceeds 0.5, after about 31 of the 60 steps.
TEST_F(TweenTest, SettersMayStartAndKillTweensDuringThePass) {
    float a = 0, b = 0;
    bool spawned = false;
    int chainDone = 0;
    tweens.Value(
        &a, [&] { return a; },
        [&](float v) {
            a = v;
            if (!spawned) {
                spawned = true;  // takes its first step in the next frame
                tweens.Value(&b, &b, 1.0f, 0.1f).OnComplete([&] { ++chainDone; });
            }
            if (v > 0.5f) tweens.Kill(&a);
        },
        1.0f, 1.0f).SetEase(Ease::Linear);
    tweens.Advance(1.0f / 60, 1.0f / 60);
    EXPECT_EQ(b, 0.0f);
    // Leaves ample time for the spawned tween, which needs about 6 steps, while the one that kills
    // itself stops well short of 1.
    for (int i = 0; i < 59; ++i) tweens.Advance(1.0f / 60, 1.0f / 60);
    EXPECT_EQ(tweens.activeCount(), 0);
    EXPECT_EQ(chainDone, 1);
    EXPECT_EQ(b, 1.0f);
    EXPECT_GT(a, 0.5f);
    EXPECT_LT(a, 0.6f);  // killed by its own setter as it passed 0.5
}

TEST_F(TweenTest, BadInputIsLoggedAndHarmless) {
    engine::LogCapture log;
    Tween none = tweens.Value(nullptr, static_cast<float*>(nullptr), 1.0f, 1.0f);
    EXPECT_FALSE(none.IsActive());
    EXPECT_TRUE(log.Contains("pointer is null"));
    // A getter alone is not enough: with an empty setter no tween is created and the handle
    // returned is inactive.
    Tween noSetter = tweens.Value(nullptr, [] { return 0.0f; }, std::function<void(float)>{}, 1.0f, 1.0f);
    EXPECT_FALSE(noSetter.IsActive());
    float v = 0;
    tweens.Value(&v, &v, 1.0f, -2.0f);
    EXPECT_TRUE(log.Contains("-2.0"));
    // Neither a NaN duration nor a negative delay may keep the tween from finishing. It was
    // created after the one above, so its value of 2 is the one that remains.
    tweens.Value(&v, &v, 2.0f, std::nanf("")).SetDelay(-1.0f).SetLoops(-5);
    EXPECT_TRUE(log.Contains("SetLoops(-5)"));
    tweens.Advance(0.01f, 0.01f);
    EXPECT_EQ(v, 2.0f);  // both completed on their first step, in creation order
    tweens.Advance(std::nanf(""), -1.0f);
}

// Does not use the fixture, because the first half needs an engine that has no manager yet.
TEST(TweenFacade, FindsTheCurrentEnginesManagerOrSaysWhyNot) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    Transform& t = eng.activeScene().CreateGameObject("T").transform();
    {
        engine::LogCapture log;
        Tween none = engine::Tweens::LocalMoveX(t, 3.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(0.1f);
        EXPECT_FALSE(none.IsActive());
        // Exactly one error: the chained setters act on an inactive handle and must not add
        // messages of their own.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("Tweens::LocalMoveX"));
        EXPECT_TRUE(log.Contains("no TweenManager"));
    }
    eng.AddService<engine::TweenManager>(eng);
    int done = 0;
    engine::Tweens::LocalMoveX(t, 3.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([&] { ++done; });
    EXPECT_TRUE(engine::Tweens::IsTweening(t));
    // 0.1 s of delay and 0.5 s of motion are 36 frames, so the tween finishes on the last of them.
    eng.RunFrames(36);
    EXPECT_EQ(t.localPosition().x, 3.0f);
    EXPECT_EQ(done, 1);
}

}  // namespace
