// The scene changes, headless: each single-purpose change's sound, waits and scene; ToScore at
// the end of the music; the general change's recording, redirection and Back; and activations
// during a running change that change nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/ContentStore.h"
#include "chart/ChartLoader.h"
#include "shell/SceneTransitions.h"
#include "shell/ToScene.h"
#include "app/GameStatics.h"
#include "state/StaticThings.h"

namespace {

// The fixture runs one ToPlaying inside a hand-built engine with two scenes: SongChoose holds the
// Load object with its animator, Playing holds only Field. Callbacks append the engine time to
// outAt_ when the cover enters Exit and to loadedAt_ when Playing is built, and the tests compare
// those times with the moment of the click.
class ToPlayingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store has to be current before a scene is built or clicked, so that clips registered
        // in content_ are the ones found by path.
        engine::ContentStore::SetCurrent(&content_);
        eng_.SetTargetFrameRate(60);
        auto cover = std::make_shared<engine::AnimatorController>("Cover");
        cover->AddTrigger("Out");
        cover->AddState("Shown", 0).Loop();
        // The only transition into Exit is the one on the Out trigger, so the time of entering
        // Exit stands for the moment the trigger took effect.
        cover->AddState("Exit", 0.4f).OnEnter([this](engine::Animator&) { outAt_.push_back(engine::Time::time()); });
        cover->AddTransition("Shown", "Exit").OnTrigger("Out");
        // Capturing the shared pointer by value keeps the controller alive for later builds of the
        // scene, after the local in SetUp is gone.
        eng_.scenes().Register("SongChoose", [cover](engine::Scene& s) {
            engine::GameObject& load = s.CreateGameObject("Load");
            load.AddComponent<engine::Animator>(cover);
            load.AddComponent<ToPlaying>();
        });
        eng_.scenes().Register("Playing", [this](engine::Scene& s) {
            s.CreateGameObject("Field");
            loadedAt_.push_back(engine::Time::time());
        });
        ASSERT_TRUE(eng_.scenes().LoadNow("SongChoose"));
        eng_.Frame();
    }

    // Valid only while SongChoose is the active scene: Playing has no Load object, so the lookup
    // would give a null pointer to dereference.
    ToPlaying& transition() { return *eng_.activeScene().Find("Load")->GetComponent<ToPlaying>(); }
    bool playing() { return eng_.activeScene().Find("Field") != nullptr; }
    int voices() { return engine::AudioService::Ensure().mixer().activeVoices(); }

    /// Runs frames until `seconds` of game time after `from` have passed.
    void RunUntil(double from, double seconds) {
        while (engine::Time::time() < from + seconds - 1e-9) eng_.Frame();
    }

    engine::ContentStore content_{std::filesystem::path("no-such-content-folder")};
    engine::Engine eng_{std::make_unique<engine::HeadlessBackend>()};
    std::vector<double> outAt_, loadedAt_;
};

// Each call builds its own clip, so comparing pointers tells two sounds apart even though they all
// carry the same name.
engine::ClipPtr Beep() {
    std::vector<float> samples(4 * 44100, 0.25f);  // 4 s: still sounding while the transition runs
    return engine::AudioClip::FromSamples("StartPlay", 1, 44100, std::move(samples));
}

// The unit of tolerance for both fixtures, matching their frame rate of 60: a check within 2 *
// kFrame accepts about 33 ms either way.
constexpr double kFrame = 1.0 / 60;

TEST_F(ToPlayingTest, ClickPlaysTheSoundFiresOutAfterTwoSecondsAndLoadsPlayingHalfASecondLater) {
    engine::ClipPtr beep = Beep();
    // ClipPtr points to a const clip while the store takes a non-const one. The cast shares the
    // same object instead of copying it, which is what lets the test expect FX to equal beep.
    content_.Register<engine::AudioClip>("Sounds/StartPlay", std::const_pointer_cast<engine::AudioClip>(beep));
    const int before = voices();
    const double clicked = engine::Time::time();
    transition().OnClick();
    EXPECT_EQ(transition().FX, beep);
    EXPECT_EQ(voices(), before + 1) << "the start sound plays once";
    EXPECT_TRUE(transition().isTransitioning());

    // Stops one frame early, at about 1.983 s, to show that nothing fired too soon; the next run
    // goes on to about 2.033 s, by when the trigger must have fired.
    RunUntil(clicked, 2.0 - kFrame);
    EXPECT_TRUE(outAt_.empty()) << "\"Out\" fired before 2 s";
    RunUntil(clicked, 2.0 + 2 * kFrame);
    ASSERT_EQ(outAt_.size(), 1u);
    EXPECT_NEAR(outAt_[0], clicked + 2.0, 2 * kFrame);
    EXPECT_TRUE(transition().Anim);

    RunUntil(clicked, 2.5 - kFrame);
    EXPECT_FALSE(playing()) << "loaded before 2.5 s";
    RunUntil(clicked, 2.5 + 2 * kFrame);
    ASSERT_TRUE(playing());
    ASSERT_EQ(loadedAt_.size(), 1u);
    EXPECT_NEAR(loadedAt_[0], clicked + 2.5, 2 * kFrame);
}

// The clicks fall into the two separate waits, 1.0 s before Out and 2.2 s between Out and the
// load. The voice check relies on the clip lasting 4 s: the first sound is still playing at 2.2 s,
// so a second one would raise the count rather than replace a voice that had ended.
TEST_F(ToPlayingTest, ClicksDuringTheTransitionNeitherRestartItNorLoadTwice) {
    content_.Register<engine::AudioClip>("Sounds/StartPlay", std::const_pointer_cast<engine::AudioClip>(Beep()));
    const double clicked = engine::Time::time();
    transition().OnClick();
    const int voicesAfterClick = voices();
    for (double at : {1.0, 2.2}) {  // waiting for "Out", then after it
        RunUntil(clicked, at);
        transition().OnClick();
        EXPECT_EQ(voices(), voicesAfterClick) << "no second sound at " << at << " s";
    }
    // Going on to 4.0 s leaves time for a late load to show: a transition restarted by the click
    // at 1.0 s would load at 3.5 s.
    RunUntil(clicked, 4.0);
    ASSERT_TRUE(playing());
    EXPECT_EQ(outAt_.size(), 1u);
    ASSERT_EQ(loadedAt_.size(), 1u);
    EXPECT_NEAR(loadedAt_[0], clicked + 2.5, 2 * kFrame);
}

// No clip is registered here, so FX stays empty and no voice starts, while the load must still
// come at 2.5 s. The waits therefore may not depend on the length or presence of the sound.
TEST_F(ToPlayingTest, WithoutTheSoundTheTransitionIsSilentButStillLoads) {
    const int before = voices();
    const double clicked = engine::Time::time();
    transition().OnClick();
    EXPECT_FALSE(transition().FX);
    EXPECT_EQ(voices(), before);
    RunUntil(clicked, 2.5 + 2 * kFrame);
    EXPECT_TRUE(playing());
}

}  // namespace

namespace {

// A build with every screen the changes can reach, each with a transition cover carrying the
// general change and all single-purpose ones.
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SceneNum and ToScene are static and would carry over from an earlier test, so they are
        // reset before the first scene is built and again in TearDown.
        tovarin::ResetGameStatics();
        engine::ContentStore::SetCurrent(&content_);
        eng_.SetTargetFrameRate(60);
        auto cover = std::make_shared<engine::AnimatorController>("Cover");
        cover->AddTrigger("Out");
        cover->AddState("Shown", 0).Loop();
        cover->AddState("Exit", 0.4f).OnEnter([this](engine::Animator&) { outAt_.push_back(engine::Time::time()); });
        cover->AddTransition("Shown", "Exit").OnTrigger("Out");
        // These indices are the numbers the tests pass to Goto and GotoExtra and expect in
        // SceneNum and ToScene, so changing one here changes the meaning of those calls.
        const std::vector<std::pair<int, std::string>> build = {
            {0, "Start"}, {1, "Playing"}, {2, "Chapter"}, {3, "Dialogue"}, {4, "SongChoose"}, {5, "Main"},
            {6, "Plots"}, {7, "Score"}, {8, "Settings"}, {9, "Settings_SongSelect"}, {10, "Setting_FirstTime"}};
        // The builder runs long after this loop, when the local list is gone, so it takes its own
        // copy of the name through n.
        for (const auto& [index, name] : build)
            eng_.scenes().Register(index, name, [this, cover, n = name](engine::Scene& s) {
                // Logged on every build, so reloading the scene already shown counts as a load
                // too.
                loads_.push_back({n, engine::Time::time()});
                engine::GameObject& load = s.CreateGameObject("Load");
                load.AddComponent<engine::Animator>(cover);
                load.AddComponent<ToScene>();
                load.AddComponent<ToMain>();
                load.AddComponent<ToChapter>();
                load.AddComponent<ToPlots>();
                load.AddComponent<ToSettings>();
                load.AddComponent<ToSongSelect>();
                load.AddComponent<ToSetting_SongChoose>();
                load.AddComponent<ToSetting_FirstTime>();
                load.AddComponent<ToPlaying>();
                load.AddComponent<ToScore>();
            });
        // Each path gets a separate clip, so that a change playing the wrong sound fails the
        // pointer comparison with FX.
        for (const char* sound : {"Sounds/Click", "Sounds/Pause", "Sounds/Click2", "Sounds/StartPlay"})
            content_.Register<engine::AudioClip>(sound, std::const_pointer_cast<engine::AudioClip>(Beep()));
        Open("Start");
    }
    void TearDown() override { tovarin::ResetGameStatics(); }

    // Both logs are cleared after the first frame, which drops the entry for this load itself.
    // From here on they hold only what a change under test causes.
    void Open(const std::string& name) {
        ASSERT_TRUE(eng_.scenes().LoadNow(name));
        eng_.Frame();
        loads_.clear();
        outAt_.clear();
    }
public:
    // Looks the component up in the scene active now. Each load builds new components, so a
    // reference taken before a load must not be used after it.
    template <class T>
    T& Change() { return *eng_.activeScene().Find("Load")->GetComponent<T>(); }
protected:
    std::string Shown() { return eng_.activeScene().name(); }
    void RunUntil(double from, double seconds) {
        while (engine::Time::time() < from + seconds - 1e-9) eng_.Frame();
    }
    /// Runs a change started at `from` to its end and checks "Out" and the load times.
    void ExpectChange(double from, double out, double load, const std::string& scene, const std::string& what) {
        // Both logs must be empty when the change starts, through Open or an explicit clear, since
        // exactly one entry is expected in each. For ToPlaying, with 2 and 2.5, this runs to about
        // 2.483 s and expects no load, then to about 2.533 s and expects one load of Playing.
        RunUntil(from, load - kFrame);
        EXPECT_TRUE(loads_.empty()) << what << ": loaded before " << load << " s";
        RunUntil(from, load + 2 * kFrame);
        // The assertion guards the indexing below. It returns from this helper only, so the
        // calling test carries on after a failure.
        ASSERT_EQ(outAt_.size(), 1u) << what;
        EXPECT_NEAR(outAt_[0], from + out, 2 * kFrame) << what << ": \"Out\"";
        ASSERT_EQ(loads_.size(), 1u) << what;
        EXPECT_EQ(loads_[0].first, scene) << what;
        EXPECT_NEAR(loads_[0].second, from + load, 2 * kFrame) << what << ": load";
    }

    engine::ContentStore content_{std::filesystem::path("no-such-content-folder")};
    engine::Engine eng_{std::make_unique<engine::HeadlessBackend>()};
    std::vector<double> outAt_;
    std::vector<std::pair<std::string, double>> loads_;
};

TEST_F(NavigationTest, EachSinglePurposeChangePlaysItsSoundAndLoadsItsSceneAfterItsWaits) {
    // The waits are seconds from the click, and a null sound marks a change that must stay silent.
    // The component comes from a function because it has to be looked up after Open has built the
    // scene for that case.
    struct Case {
        const char* what;
        std::function<NamedTransition&(NavigationTest&)> change;
        const char* sound;
        double out, load;
        const char* scene;
    };
    const std::vector<Case> cases = {
        {"ToMain", [](NavigationTest& t) -> NamedTransition& { return t.Change<ToMain>(); }, "Sounds/Click", 0, 1, "Main"},
        {"ToChapter", [](NavigationTest& t) -> NamedTransition& { return t.Change<ToChapter>(); }, "Sounds/Pause", 0, 1, "Chapter"},
        {"ToPlots", [](NavigationTest& t) -> NamedTransition& { return t.Change<ToPlots>(); }, "Sounds/Pause", 0, 1, "Plots"},
        {"ToSettings", [](NavigationTest& t) -> NamedTransition& { return t.Change<ToSettings>(); }, "Sounds/Pause", 0, 1, "Settings"},
        {"ToSongSelect", [](NavigationTest& t) -> NamedTransition& { return t.Change<ToSongSelect>(); }, "Sounds/Pause", 0, 1, "SongChoose"},
        {"ToSetting_SongChoose", [](NavigationTest& t) -> NamedTransition& { return t.Change<ToSetting_SongChoose>(); },
         "Sounds/Pause", 0, 1, "Settings_SongSelect"},
        {"ToSetting_FirstTime", [](NavigationTest& t) -> NamedTransition& { return t.Change<ToSetting_FirstTime>(); },
         "Sounds/Click2", 0, 1, "Setting_FirstTime"},
        {"ToPlaying", [](NavigationTest& t) -> NamedTransition& { return t.Change<ToPlaying>(); }, "Sounds/StartPlay", 2, 2.5, "Playing"},
        {"ToScore", [](NavigationTest& t) -> NamedTransition& { return t.Change<ToScore>(); }, nullptr, 4, 5, "Score"},
    };
    for (const Case& c : cases) {
        Open("Start");
        // Taken afresh for each case, because a 4 s clip from an earlier case may still be
        // sounding when the next one starts about a second later.
        const int before = engine::AudioService::Ensure().mixer().activeVoices();
        NamedTransition& change = c.change(*this);
        const double clicked = engine::Time::time();
        change.OnClick();
        if (c.sound) {
            EXPECT_EQ(change.FX, engine::Resources::Load<engine::AudioClip>(c.sound)) << c.what;
            EXPECT_EQ(engine::AudioService::Ensure().mixer().activeVoices(), before + 1) << c.what << ": one sound";
        } else {
            EXPECT_FALSE(change.FX) << c.what;
            EXPECT_EQ(engine::AudioService::Ensure().mixer().activeVoices(), before) << c.what << ": silent";
        }
        ExpectChange(clicked, c.out, c.load, c.scene, c.what);
        EXPECT_EQ(StaticThings::SceneNum, 0) << c.what << ": named changes record nothing";
    }
}

TEST_F(NavigationTest, TheResultsFollowTheEndOfTheMusicOnce) {
    Open("Playing");
    ChartLoader::jindutiao = 0.99f;
    for (int i = 0; i < 120; ++i) eng_.Frame();
    EXPECT_FALSE(Change<ToScore>().isTransitioning()) << "before the end of the music";
    ChartLoader::jindutiao = 0.995f;
    eng_.Frame();
    const double ended = engine::Time::time() - kFrame;  // the frame that saw the end
    ChartLoader::jindutiao = 1.0f;                       // stays past the end
    ExpectChange(ended, 4, 5, "Score", "ToScore at 0.995");
    // The value is static and every scene of this fixture carries a ToScore, so a finished
    // progress left behind could start a change in a later test.
    ChartLoader::ResetStatics();
}

TEST_F(NavigationTest, GotoRecordsTheSceneItLeavesUnlessItReloadsOrMayNotRecord) {
    double t = engine::Time::time();
    Change<ToScene>().Goto(2);
    ExpectChange(t, 0, 0.5, "Chapter", "Goto 2");
    EXPECT_EQ(StaticThings::SceneNum, 0) << "left Start (0)";

    // ExpectChange wants exactly one entry in each log, so the entries of the previous change have
    // to go first.
    loads_.clear(), outAt_.clear();
    t = engine::Time::time();
    Change<ToScene>().Goto(4);
    ExpectChange(t, 0, 0.5, "SongChoose", "Goto 4");
    EXPECT_EQ(StaticThings::SceneNum, 2);

    loads_.clear(), outAt_.clear();
    t = engine::Time::time();
    // The active scene is already number 4. Had the reload been recorded, SceneNum would become 4
    // and Back would no longer lead to Chapter.
    Change<ToScene>().Goto(4);
    ExpectChange(t, 0, 0.5, "SongChoose", "Goto the scene shown");
    EXPECT_EQ(StaticThings::SceneNum, 2) << "a reload records nothing";

    loads_.clear(), outAt_.clear();
    // The flag belongs to the component in the scene being left. SongChoose is number 4, so
    // SceneNum staying at 2 shows that the departure was not recorded.
    Change<ToScene>().CanRecord = false;
    t = engine::Time::time();
    Change<ToScene>().Goto(5);
    ExpectChange(t, 0, 0.5, "Main", "Goto without recording");
    EXPECT_EQ(StaticThings::SceneNum, 2);
}

TEST_F(NavigationTest, ARedirectionIsFollowedOnceAndBackReturnsWithoutRecording) {
    // The pending redirection to 3 wins over the argument 1, so Dialogue loads instead of Playing.
    // With ToScene back at -1, meaning none, the same call next goes to Playing and records 3, the
    // scene it leaves.
    StaticThings::ToScene = 3;
    double t = engine::Time::time();
    Change<ToScene>().GotoExtra(1);
    EXPECT_EQ(StaticThings::ToScene, -1) << "consumed when the change starts";
    ExpectChange(t, 0, 0.5, "Dialogue", "GotoExtra with a redirection");
    EXPECT_EQ(StaticThings::SceneNum, 0) << "a redirected change records nothing";

    loads_.clear(), outAt_.clear();
    t = engine::Time::time();
    Change<ToScene>().GotoExtra(1);
    ExpectChange(t, 0, 0.5, "Playing", "GotoExtra without one");
    EXPECT_EQ(StaticThings::SceneNum, 3);

    // The first Back leaves Playing for Dialogue, and the second starts in Dialogue and loads it
    // again. If Back recorded, SceneNum would turn to 1 after the first and the second would
    // return to Playing.
    for (int i = 0; i < 2; ++i) {  // two Backs in a row go to the same scene
        loads_.clear(), outAt_.clear();
        t = engine::Time::time();
        Change<ToScene>().Back();
        ExpectChange(t, 0, 0.5, "Dialogue", "Back " + std::to_string(i));
        EXPECT_EQ(StaticThings::SceneNum, 3);
    }

    Change<ToScene>().SetScene(6);
    EXPECT_EQ(StaticThings::ToScene, 6);
}

TEST_F(NavigationTest, BackBeforeAnyRecordingGoesToTheFirstScene) {
    // Main is opened directly rather than through Goto, so SceneNum keeps its reset value 0, which
    // the build list maps to Start.
    Open("Main");
    const double t = engine::Time::time();
    Change<ToScene>().Back();
    ExpectChange(t, 0, 0.5, "Start", "Back at process start");
}

TEST_F(NavigationTest, ActivationsDuringARunningChangeAreIgnored) {
    // The redirection is set although Goto(2) is the first change: Goto must neither follow nor
    // consume it, and GotoExtra must leave it alone while it is being ignored.
    StaticThings::ToScene = 6;
    const double t = engine::Time::time();
    Change<ToScene>().Goto(2);
    const int voices = engine::AudioService::Ensure().mixer().activeVoices();
    // At 0.2 s the change is inside its 0.5 s wait. The calls that follow go to other components
    // as well, so a running change has to block all of those on the cover, not just its own.
    RunUntil(t, 0.2);
    Change<ToScene>().GotoExtra(4);  // would consume the redirection
    Change<ToScene>().Back();
    Change<ToMain>().OnClick();
    Change<ToPlaying>().OnClick();
    EXPECT_EQ(engine::AudioService::Ensure().mixer().activeVoices(), voices) << "no second sound";
    EXPECT_EQ(StaticThings::ToScene, 6) << "the ignored GotoExtra left the redirection";
    ExpectChange(t, 0, 0.5, "Chapter", "the first change");
    // Late enough for an ignored click to betray itself: begun at 0.2 s, ToMain would load at 1.2
    // s and ToPlaying at 2.7 s.
    RunUntil(t, 3.0);
    EXPECT_EQ(loads_.size(), 1u) << "nothing else loads later";
    EXPECT_EQ(StaticThings::SceneNum, 0);
}

}  // namespace
