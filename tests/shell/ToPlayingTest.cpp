// The transition to the play screen, headless: the exit animation fires 2 s after the click,
// "Playing" loads 2.5 s after it, and clicks during the transition change nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/ContentStore.h"
#include "shell/ToPlaying.h"

namespace {

// Runs a real engine without a display. The click happens in "SongChoose", and the animator and
// scene callbacks note the game time at which the change reaches each step.
class ToPlayingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ContentStore::SetCurrent(&content_);
        eng_.SetTargetFrameRate(60);
        auto cover = std::make_shared<engine::AnimatorController>("Cover");
        cover->AddTrigger("Out");
        // Loops until the trigger comes, so the cover cannot leave this state on its own.
        cover->AddState("Shown", 0).Loop();
        cover->AddState("Exit", 0.4f).OnEnter([this](engine::Animator&) { outAt_.push_back(engine::Time::time()); });
        cover->AddTransition("Shown", "Exit").OnTrigger("Out");
        eng_.scenes().Register("SongChoose", [cover](engine::Scene& s) {
            engine::GameObject& load = s.CreateGameObject("Load");
            load.AddComponent<engine::Animator>(cover);
            load.AddComponent<ToPlaying>();
        });
        eng_.scenes().Register("Playing", [this](engine::Scene& s) {
            // An object found only in this scene, which playing() uses to tell that the change has
            // arrived.
            s.CreateGameObject("Field");
            loadedAt_.push_back(engine::Time::time());
        });
        ASSERT_TRUE(eng_.scenes().LoadNow("SongChoose"));
        eng_.Frame();
    }

    // Must not be called after "Playing" has loaded, because that scene has no "Load" object to
    // find.
    ToPlaying& transition() { return *eng_.activeScene().Find("Load")->GetComponent<ToPlaying>(); }
    bool playing() { return eng_.activeScene().Find("Field") != nullptr; }
    int voices() { return engine::AudioService::Ensure().mixer().activeVoices(); }

    /// Runs frames until `seconds` of game time after `from` have passed.
    void RunUntil(double from, double seconds) {
        while (engine::Time::time() < from + seconds - 1e-9) eng_.Frame();
    }

    // Points to a folder that does not exist, so each test decides by registering a clip whether
    // there is a sound.
    engine::ContentStore content_{std::filesystem::path("no-such-content-folder")};
    engine::Engine eng_{std::make_unique<engine::HeadlessBackend>()};
    std::vector<double> outAt_, loadedAt_;
};

engine::ClipPtr Beep() {
    std::vector<float> samples(4 * 44100, 0.25f);  // 4 s: still sounding while the transition runs
    return engine::AudioClip::FromSamples("StartPlay", 1, 44100, std::move(samples));
}

constexpr double kFrame = 1.0 / 60;

TEST_F(ToPlayingTest, ClickPlaysTheSoundFiresOutAfterTwoSecondsAndLoadsPlayingHalfASecondLater) {
    engine::ClipPtr beep = Beep();
    // The very object made above is registered, so the check on FX can compare pointers.
    content_.Register<engine::AudioClip>("Sounds/StartPlay", std::const_pointer_cast<engine::AudioClip>(beep));
    const int before = voices();
    const double clicked = engine::Time::time();
    transition().OnClick();
    EXPECT_EQ(transition().FX, beep);
    EXPECT_EQ(voices(), before + 1) << "the start sound plays once";
    EXPECT_TRUE(transition().isTransitioning());

    // Stops one frame before the mark, near 1.983 s; the next stop is two frames past it, near
    // 2.033 s. "Out" must fall between the two.
    RunUntil(clicked, 2.0 - kFrame);
    EXPECT_TRUE(outAt_.empty()) << "\"Out\" fired before 2 s";
    RunUntil(clicked, 2.0 + 2 * kFrame);
    ASSERT_EQ(outAt_.size(), 1u);
    EXPECT_NEAR(outAt_[0], clicked + 2.0, 2 * kFrame);
    EXPECT_TRUE(transition().Anim);

    RunUntil(clicked, 2.5 - kFrame);
    EXPECT_FALSE(playing()) << "loaded before 2.5 s";
    // By about 2.533 s there must be exactly one load. More than one would mean that the wait had
    // been started twice.
    RunUntil(clicked, 2.5 + 2 * kFrame);
    ASSERT_TRUE(playing());
    ASSERT_EQ(loadedAt_.size(), 1u);
    EXPECT_NEAR(loadedAt_[0], clicked + 2.5, 2 * kFrame);
}

TEST_F(ToPlayingTest, ClicksDuringTheTransitionNeitherRestartItNorLoadTwice) {
    content_.Register<engine::AudioClip>("Sounds/StartPlay", std::const_pointer_cast<engine::AudioClip>(Beep()));
    const double clicked = engine::Time::time();
    transition().OnClick();
    const int voicesAfterClick = voices();
    for (double at : {1.0, 2.2}) {  // waiting for "Out", then after it
        // The click at 1.0 s falls into the 2 s wait, the one at 2.2 s into the half second before
        // the load. Both come before 2.5 s, while transition() can still find its object.
        RunUntil(clicked, at);
        transition().OnClick();
        EXPECT_EQ(voices(), voicesAfterClick) << "no second sound at " << at << " s";
    }
    // If the first extra click had begun the wait again, its load would come at 3.5 s, which this
    // run still covers.
    RunUntil(clicked, 4.0);
    ASSERT_TRUE(playing());
    EXPECT_EQ(outAt_.size(), 1u);
    ASSERT_EQ(loadedAt_.size(), 1u);
    EXPECT_NEAR(loadedAt_[0], clicked + 2.5, 2 * kFrame);
}

TEST_F(ToPlayingTest, WithoutTheSoundTheTransitionIsSilentButStillLoads) {
    const int before = voices();
    const double clicked = engine::Time::time();
    // Nothing is registered under "Sounds/StartPlay" here, so the click finds no clip. FX stays
    // empty, no voice is added, and the timing is the same as with sound.
    transition().OnClick();
    EXPECT_FALSE(transition().FX);
    EXPECT_EQ(voices(), before);
    RunUntil(clicked, 2.5 + 2 * kFrame);
    EXPECT_TRUE(playing());
}

}  // namespace
