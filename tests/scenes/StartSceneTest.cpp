// The title screen through the real "Start" scene, headless: the first run (policy panels,
// refusing and agreeing, the introduction), a returning player's way to "Main", the controls
// offered with and without the account platform, and the layout on wide and tall screens.
// Only "Start" is the game's own scene here; "Playing" (1) and "Main" (5) are stand-ins that
// record when they load.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UITestDriver.h"
#include "scenes/SceneList.h"
#include "scenes/Start.h"
#include "shell/AccountPlatform.h"
#include "shell/LoadLogo.h"
#include "shell/SceneTransitions.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"
#include "support/SceneProbe.h"
#include "support/UiProbe.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    int width = 1280, height = 720;
    std::optional<std::string> policy;    ///< stored "Policy"; none = absent
    std::optional<Profile> profile;       ///< stored "Profile"; none = the first-run one
    std::shared_ptr<AccountPlatform> platform;  ///< installed before the scene loads

    // The setters return the object itself so that calls chain on a temporary, as in
    // Options().Size(w, h).Policy("true"); StartWorld takes its Options by value, so nothing
    // refers to the temporary afterwards.
    Options& Size(int w, int h) { width = w, height = h; return *this; }
    Options& Policy(std::string p) { policy = std::move(p); return *this; }
    Options& WithProfile(Profile p) { profile = std::move(p); return *this; }
    Options& Platform(std::shared_ptr<AccountPlatform> p) { platform = std::move(p); return *this; }
};

/// A headless run of the title screen on a fresh data folder (or the one given).
class StartWorld : public testsupport::SceneProbe {
public:
    // The order of the steps matters: Start comes first because the content registry and the
    // preferences are used after it, and Open comes last so that the scene finds its pictures,
    // platform and stored records in place when it is built.
    explicit StartWorld(Options o = {}, fs::path data = {}) : SceneProbe("tovarin-start") {
        Start({.width = o.width,
               .height = o.height,
               .content = testsupport::Fixture("state/content"),
               .scenes =
                   [this](engine::SceneManager& scenes) {
                       scenes.Register(tovarin::scenes::kStartBuildIndex, tovarin::scenes::kStartScene, tovarin::scenes::BuildStart);
                       for (auto [index, name] : {std::pair{tovarin::scenes::kPlayingBuildIndex, "Playing"},
                                                  std::pair{tovarin::scenes::kMainBuildIndex, "Main"}}) {
                           scenes.Register(index, name, [this, name = std::string(name)](engine::Scene&) {
                               loaded_.push_back({name, engine::Time::time()});
                           });
                       }
                   },
               .data = std::move(data)});
        // One second of constant level at 44100 samples per second, long enough for the voice to
        // be still playing when a test counts voices right after a click.
        std::vector<float> samples(44100, 0.2f);
        click_ = engine::AudioClip::FromSamples("Click", 1, 44100, std::move(samples));
        // The cast only drops const for Register; the registered clip and click_ stay one object,
        // which lets a test compare the scene's clip with click_ by pointer.
        runtime().content().Register<engine::AudioClip>("Sounds/Click", std::const_pointer_cast<engine::AudioClip>(click_));

        // The background's frames: one small picture for all of them.
        auto frame = std::make_shared<engine::Sprite>(engine::Sprite::Create(engine::Texture::Create("frame", 16, 9)));
        // Frame paths count from 1 up to and including kFrames.
        for (int k = 1; k <= LoadLogo::kFrames; ++k) runtime().content().Register<engine::Sprite>(LoadLogo::PicturePath(k), frame);

        // Called with an empty pointer too, so each world states its own platform instead of
        // inheriting the one an earlier world installed.
        AccountPlatform::Install(o.platform);
        // Without a policy or profile in the options nothing is written, so on a reused data
        // folder the answers of the earlier run stand.
        if (o.policy) engine::PlayerPrefs::SetString("Policy", *o.policy);
        if (o.profile) Store("Profile", *o.profile);
        Open(tovarin::scenes::kStartScene);
    }

    fs::path data() const { return dataFolder(); }
    // A path that does not exist fails the test as well as returning false, so a check that
    // something is hidden cannot pass through a misspelled or renamed object. An active object
    // under an inactive parent counts as hidden.
    bool Shown(const std::string& path) {
        engine::GameObject* g = scene().FindIncludingInactive(path);
        EXPECT_NE(g, nullptr) << path;
        return g && g->activeInHierarchy();
    }
    // If just one of the two panels is active, the expectation fails and the result is false.
    bool PanelsShown() {
        const bool pvc = Shown("Policy/pvc"), agr = Shown("Policy/agr");
        EXPECT_EQ(pvc, agr) << "the two panels come and go together";
        return pvc && agr;
    }
    int Toasts() {
        int n = 0;
        for (engine::Transform* root : scene().RootTransforms()) n += root->gameObject().name == "Tips" ? 1 : 0;
        return n;
    }
    // Reads the record from the preferences, not from StaticThings::profile, so it shows what was
    // stored. The message is evaluated only when the expectation fails, so error() is read only
    // after a failed parse; the caller then goes on with a default profile.
    Profile StoredProfile() {
        auto p = engine::ParseRecord<Profile>(engine::PlayerPrefs::GetString("Profile"), "Profile");
        EXPECT_TRUE(p) << p.error();
        return p ? *p : Profile{};
    }
    int Voices() { return engine::AudioService::Ensure().mixer().activeVoices(); }

    struct Load {
        std::string scene;
        double at;
    };
    std::vector<Load> loaded_;
    engine::ClipPtr click_;
};

// Exactly one occurrence is required: a tag added twice gives a count of 2 and is reported as
// false.
bool HasTag(const Profile& p, const std::string& tag) { return std::count(p.Tags.begin(), p.Tags.end(), tag) == 1; }

TEST(StartScene, FirstRunAsksForConsentUntilAgreedThenStartsTheIntroductionOnce) {
    StartWorld w;
    EXPECT_FALSE(w.PanelsShown());
    ASSERT_FALSE(engine::PlayerPrefs::HasKey("Policy"));

    // No consent yet: every touch shows the panels and nothing else happens.
    w.Click("TouchToStart");
    EXPECT_TRUE(w.PanelsShown());
    w.Click("Refuse");
    EXPECT_EQ(engine::PlayerPrefs::GetString("Policy"), "false");
    EXPECT_FALSE(engine::PreferenceStore::Current()->HasUnsavedChanges()) << "the answer is flushed";
    EXPECT_FALSE(w.PanelsShown());
    EXPECT_EQ(w.Toasts(), 1) << "the player is told why the game does not start";
    w.Click("Enter");
    EXPECT_TRUE(w.PanelsShown()) << "the panels come back after refusing";
    EXPECT_TRUE(w.loaded_.empty());
    EXPECT_FALSE(HasTag(w.StoredProfile(), "New"));

    w.Click("Agree");
    EXPECT_EQ(engine::PlayerPrefs::GetString("Policy"), "true");
    EXPECT_FALSE(w.PanelsShown());
    EXPECT_TRUE(w.loaded_.empty()) << "agreeing alone does not start";

    // The next touch: the tag, the introduction chart, the settings, then the play screen.
    const double touched = engine::Time::time();
    // The start time is taken just before this click, so the load is measured from the touch: 0.5
    // s later, give or take 0.1 s.
    w.Click("TouchToStart");
    EXPECT_FALSE(w.PanelsShown());
    EXPECT_TRUE(HasTag(w.StoredProfile(), "New"));
    EXPECT_TRUE(HasTag(StaticThings::profile, "New"));
    EXPECT_EQ(StaticThings::choosedChart, "Test/introduction");
    EXPECT_EQ(StaticThings::difficulty, 0);
    EXPECT_EQ(StaticThings::chartDisplayName, "Introduction");
    EXPECT_EQ(StaticThings::chosenSongID, 22);
    EXPECT_FLOAT_EQ(StaticThings::songLevel, 3);
    EXPECT_EQ(StaticThings::ToScene, 5) << "the introduction's results lead to the main menu";
    EXPECT_EQ(StaticThings::SongToUnlock, 0) << "and open song 0";
    // Reads the file itself to show that the chosen chart was written out and not just set in
    // StaticThings. A file that cannot be opened gives an empty text, which fails the search
    // below.
    std::ifstream settings(w.data() / "Settings.json");
    std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Test/introduction"), std::string::npos) << text;

    w.Click("TouchToStart");  // a second touch while the cover closes changes nothing
    // Three times the expected 0.5 s, so a second load caused by the extra touch would also be in
    // the list.
    w.RunFor(1.5);
    ASSERT_EQ(w.loaded_.size(), 1u);
    EXPECT_EQ(w.loaded_[0].scene, "Playing");
    EXPECT_NEAR(w.loaded_[0].at - touched, 0.5, 0.1);
    EXPECT_TRUE(HasTag(w.StoredProfile(), "New")) << "the tag is stored once";
}

TEST(StartScene, ConsentAndTheFirstRunTagLastIntoTheNextRun) {
    // Three runs on one data folder, as a player's device keeps it.
    const fs::path folder = testsupport::FreshTestFolder("tovarin-start") / "data";
    {
        // Each block destroys its world before the next one starts, so two engines never hold the
        // same data folder at once.
        StartWorld w({}, folder);
        w.Click("TouchToStart");
        w.Click("Refuse");
    }
    {
        StartWorld w({}, folder);
        EXPECT_EQ(engine::PlayerPrefs::GetString("Policy"), "false") << "the refusal is kept";
        w.Click("TouchToStart");
        EXPECT_TRUE(w.PanelsShown()) << "a refusal is asked again in a later run";
        w.Click("Agree");
        w.Click("TouchToStart");
        w.RunFor(1);
        ASSERT_EQ(w.loaded_.size(), 1u);
        EXPECT_EQ(w.loaded_[0].scene, "Playing");
    }
    StartWorld w({}, folder);
    w.Click("TouchToStart");
    EXPECT_FALSE(w.PanelsShown());
    w.RunFor(1.5);
    ASSERT_EQ(w.loaded_.size(), 1u);
    EXPECT_EQ(w.loaded_[0].scene, "Main") << "the introduction is offered once per profile";
    std::error_code ec;
    // The parent goes too, because the data folder is a child of the fresh test folder. With an
    // error code the removal does not throw, so a failed cleanup does not fail the test.
    fs::remove_all(folder.parent_path(), ec);
}

TEST(StartScene, AReturningPlayerGoesToMainOneSecondAfterTheClick) {
    Profile returning = tovarin::FirstRunProfile(3);
    // This tag is what marks the introduction as already offered; with consent stored as well, a
    // touch leads straight to "Main".
    returning.Tags = {"New"};
    // Cleared because an earlier test in the same process may have left "Test/introduction" here,
    // which would fail the check at the end.
    StaticThings::choosedChart = "";
    StartWorld w(Options().Policy("true").WithProfile(returning));
    // Counted beforehand so that the check depends on the one added voice, not on what else is
    // playing.
    const int voices = w.Voices();
    const double touched = engine::Time::time();
    w.Click("TouchToStart");
    EXPECT_EQ(w.Voices(), voices + 1) << "the click sound plays";
    EXPECT_EQ(w.scene().Find("Load")->GetComponent<ToMain>()->FX, w.click_);
    // The two runs bracket the expected second: nothing may load by 0.9 s, and the load must have
    // happened by 1.2 s.
    w.RunFor(0.9);
    EXPECT_TRUE(w.loaded_.empty());
    w.RunFor(0.3);
    ASSERT_EQ(w.loaded_.size(), 1u);
    EXPECT_EQ(w.loaded_[0].scene, "Main");
    EXPECT_NEAR(w.loaded_[0].at - touched, 1.0, 0.1);
    EXPECT_NE(StaticThings::choosedChart, "Test/introduction") << "no introduction for a returning player";
    EXPECT_EQ(StaticThings::ToScene, -1);
}

TEST(StartScene, ReturnStartsLikeATouchButNeverGivesTheConsent) {
    StartWorld w;
    // Each press is a key down and a key up with a frame after each, so that the next press of the
    // same key is a new one and not a key still held.
    auto press = [&w](engine::KeyCode key) {
        auto& backend = static_cast<engine::HeadlessBackend&>(w.engine().backend());
        backend.Inject(engine::KeyEvent{key, true});
        w.Frame();
        backend.Inject(engine::KeyEvent{key, false});
        w.Frame();
    };
    press(engine::KeyCode::Return);
    EXPECT_TRUE(w.PanelsShown());
    // With the panels open, neither key may count as an answer: they stay up and no "Policy" value
    // is stored.
    press(engine::KeyCode::Return);
    press(engine::KeyCode::Space);
    EXPECT_TRUE(w.PanelsShown());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Policy"));
    w.Click("Agree");
    press(engine::KeyCode::Space);
    w.RunFor(1);
    ASSERT_EQ(w.loaded_.size(), 1u);
    EXPECT_EQ(w.loaded_[0].scene, "Playing");
}

/// Answers the current-user lookup with none.
class LoggedOutPlatform final : public AccountPlatform {
public:
    void Setup() override {}
    void SetupAntiAddiction(AntiAddictionHandler) override {}
    std::future<std::optional<AccountUser>> CurrentUser() override {
        // The promise is fulfilled before the future is returned, so the caller never waits. The
        // shared state lives on in the future after the local promise is destroyed.
        std::promise<std::optional<AccountUser>> p;
        p.set_value(std::nullopt);
        return p.get_future();
    }
    // A default-constructed future has no shared state and cannot be waited on, so this platform
    // suits only tests that do not log in.
    std::future<LoginResult> Login() override { return {}; }
    void Logout() override {}
    void StartAntiAddiction(const std::string&, bool) override {}
};

TEST(StartScene, TheWayOnIsOfferedAtOnceWithoutAPlatformAndAfterLoginWithOne) {
    {
        StartWorld w;
        EXPECT_TRUE(w.Shown("Canvas/TouchToStart"));
        EXPECT_TRUE(w.Shown("Canvas/Enter"));
        EXPECT_FALSE(w.Shown("Canvas/TapLoginButton"));
        EXPECT_FALSE(w.Shown("Canvas/Logout"));
        EXPECT_FALSE(w.Shown("ExitPanel"));
    }
    StartWorld w(Options().Platform(std::make_shared<LoggedOutPlatform>()));
    // The lookup is already answered; this frame gives the scene a chance to act on it before the
    // checks.
    w.Frame();
    EXPECT_FALSE(w.Shown("Canvas/TouchToStart"));
    EXPECT_FALSE(w.Shown("Canvas/Enter"));
    EXPECT_TRUE(w.Shown("Canvas/TapLoginButton"));
}

/// Whether the control `name` is on the screen and on top at its centre.
::testing::AssertionResult Pressable(StartWorld& w, const char* name) {
    engine::GameObject* g = w.scene().Find(name);
    if (g == nullptr) return ::testing::AssertionFailure() << name << " is not shown";
    auto point = engine::UIScreenPointOf(*g);
    if (!point) return ::testing::AssertionFailure() << name << " has no point on the screen";
    auto hits = engine::UIRaycastAll(w.scene(), *point);
    engine::GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
    // The topmost hit may be a child of the control, such as its label, so the walk goes up the
    // parents until it meets the control itself.
    for (engine::GameObject* o = top; o != nullptr; o = o->ParentObject())
        if (o == g) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << " at (" << point->x << ", " << point->y << ") is covered by "
                                         << (top ? top->name : "nothing");
}

TEST(StartScene, EveryControlCanBePressedOnWideAndTallScreens) {
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1080, 2340}, std::pair{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The screen size is fixed when the engine starts, so each size gets a world of its own.
        StartWorld w(Options().Size(width, height));
        EXPECT_TRUE(Pressable(w, "Enter"));
        EXPECT_TRUE(Pressable(w, "Quit"));
        w.Click("TouchToStart");
        ASSERT_TRUE(w.PanelsShown());
        EXPECT_TRUE(Pressable(w, "Agree"));
        EXPECT_TRUE(Pressable(w, "Refuse"));
        EXPECT_FALSE(Pressable(w, "Enter")) << "the panels take every touch";
    }
}

TEST(StartScene, TheQuitControlAsksBeforeTheGameEnds) {
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        StartWorld w(Options().Size(width, height).Policy("true"));
        w.Click("Quit");
        w.Frame();
        EXPECT_FALSE(w.engine().quitRequested()) << "ended without asking";
        ASSERT_TRUE(w.Shown("QuitConfirm"));
        EXPECT_FALSE(Pressable(w, "Enter")) << "the question takes every touch";
        // Cancel, and Escape, leave the title screen as it was.
        w.Click("QuitConfirm/Card/Cancel");
        w.Frame();
        EXPECT_FALSE(w.Shown("QuitConfirm"));
        EXPECT_FALSE(w.engine().quitRequested());
        w.Click("Quit");
        w.Frame();
        ASSERT_TRUE(w.Shown("QuitConfirm"));
        // Only the key down is sent: the question must close on the press, without waiting for a
        // release.
        static_cast<engine::HeadlessBackend&>(w.engine().backend()).Inject(engine::KeyEvent{engine::KeyCode::Escape, true});
        w.Frame(2);
        EXPECT_FALSE(w.Shown("QuitConfirm"));
        // Checks more than that the question is hidden: the control under it must be the topmost
        // thing at its centre again.
        EXPECT_TRUE(Pressable(w, "Enter"));
        // Confirmed, the game ends.
        w.Click("Quit");
        w.Frame();
        w.Click("QuitConfirm/Card/QuitConfirmed");
        w.Frame();
        // The request is only read as a flag here, so the test process runs on and the loop
        // continues with the next size.
        EXPECT_TRUE(w.engine().quitRequested());
    }
}

}  // namespace
