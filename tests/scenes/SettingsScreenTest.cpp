// The settings screens through the real scenes, headless: leaving stores and goes back where
// the player came from, the confirmation before the records are erased, the calibration
// reproduced to the millisecond by a scenario, the layout on wide and tall screens, and a play
// with the offset it finds.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlaySupport.h"
#include "app/ScenarioRunner.h"
#include "effects/CameraRender.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/JsonRecord.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "scenes/ScreenKit.h"
#include "scenes/Settings.h"
#include "select/DifficulttiesSegments.h"
#include "settings/InvokeGuide.h"
#include "engine/storage/PreferenceStore.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"
#include "engine/core/HeadlessBackend.h"
#include "support/SceneProbe.h"
#include "support/UiProbe.h"

namespace {

using testsupport::SceneProbe;
using namespace tovarin::scenes;

// This is the chapter count handed to FirstRunSettings when a settings file is made before any
// scene is open. The song selection test opens Main first and takes the count from
// StaticThings::ChapterList instead.
constexpr int kFixtureChapters = 3;

// Tests serialise the result into Settings.json before StartOn, so the screen has known values to
// show. The speed of 120 comes back as "120m/s" on the label and must still be in the file after
// leaving.
Settings StoredSettings(int offset) {
    Settings s = tovarin::FirstRunSettings(kFixtureChapters);
    s.Offset = offset;
    s.Speed = 120;
    return s;
}

// This only starts the engine on the content and menu fixtures; a scene appears when the test then
// calls Open. The size is a parameter because the layout tests repeat their checks on wide and
// tall screens.
void StartOn(SceneProbe& p, int width = 1280, int height = 720) {
    p.Start({.width = width,
             .height = height,
             .content = testsupport::Fixture("select/content"),
             .overlays = {testsupport::Fixture("menu")}});
}

// Reads the file on disk rather than StaticThings, so it shows what was really stored. A read or
// parse that fails marks the test as failed and still returns default settings: gtest's ASSERT
// macros return from the function without a value and so cannot be used here.
Settings ReadSettingsFile(const SceneProbe& p) {
    auto text = engine::ReadFile(p.dataFolder() / "Settings.json");
    EXPECT_TRUE(text.ok());
    // The text is dereferenced only when the read succeeded. Otherwise the read error takes the
    // place of the parse result, and the check below fails on it.
    auto parsed = text ? engine::ParseRecord<Settings>(*text, "Settings.json") : engine::Error{text.error()};
    EXPECT_TRUE(parsed.ok());
    return parsed ? *parsed : Settings{};
}

// The key is down for one whole frame, so its effect can be checked as soon as this returns. The
// release is only queued here and is handled in the next frame the caller runs.
void PressEscape(SceneProbe& p) {
    p.backend().Inject(engine::KeyEvent{engine::KeyCode::Escape, true});
    p.Frame();
    p.backend().Inject(engine::KeyEvent{engine::KeyCode::Escape, false});
}

// This works because Find gives null for a panel that is closed, so the same check serves before
// opening, while open and after closing.
bool Shown(SceneProbe& p, const std::string& path) { return p.scene().Find(path) != nullptr; }

// The object must be in the open scene and carry a Slider, since both pointers are dereferenced
// unchecked.
engine::Slider& SliderOf(SceneProbe& p, const std::string& name) { return *p.Find(name)->GetComponent<engine::Slider>(); }

TEST(SettingsScreen, LeavingStoresTheSettingsAndGoesBackWhereThePlayerCameFrom) {
    struct Case {
        const char* scene;
        const char* backTo;
        bool escape;
    };
    // Every case builds its own probe and writes its own file, so nothing stored by one way of
    // leaving can pass for the result of another. The plain settings scene is left both ways and
    // must reach Main each time.
    for (const Case& c : {Case{"Settings", "Main", false}, Case{"Settings_SongSelect", "SongChoose", false},
                          Case{"Setting_FirstTime", "Start", true}, Case{"Settings", "Main", true}}) {
        SCOPED_TRACE(std::string(c.scene) + (c.escape ? " by Escape" : " by Back"));
        SceneProbe p("tovarin-settings");
        // The file has to be in place before the scene opens: the slider and both labels checked
        // below take their values from it, not from the first-run defaults.
        p.WriteData("Settings.json", engine::ToJson(StoredSettings(10)));
        StartOn(p);
        p.Open(c.scene);
        EXPECT_EQ(SliderOf(p, "OffSlider").value(), 10);
        EXPECT_EQ(p.TextOf("ms"), "10ms");
        EXPECT_EQ(p.TextOf("sp"), "120m/s");

        // Starting from 10, two big steps of 10 and one small step of 1 give 10 + 10 + 10 + 1 =
        // 31. The shared state must follow at once, while the file still holds 10.
        p.Click("Canvas/TimingCard/OffSliderRow/PlusBig");
        p.Click("Canvas/TimingCard/OffSliderRow/PlusBig");
        p.Click("Canvas/TimingCard/OffSliderRow/PlusSmall");
        p.Frame();
        EXPECT_EQ(StaticThings::offset, 31);
        EXPECT_EQ(ReadSettingsFile(p).Offset, 10) << "only leaving writes the file";

        if (c.escape) {
            PressEscape(p);
        } else {
            p.Click("Back");
        }
        // The file is read before the 1.6 seconds below have run, so the store has to happen with
        // the click or key press itself and not at the end of the scene change. The speed, which
        // nobody touched, must survive the rewrite.
        EXPECT_EQ(ReadSettingsFile(p).Offset, 31);
        EXPECT_EQ(ReadSettingsFile(p).Speed, 120);
        // The next scene does not arrive in the same frame, so its name is checked only after the
        // change has had time to finish.
        p.RunFor(1.6);
        EXPECT_EQ(p.scene().name(), c.backTo);
    }
}

TEST(SettingsScreen, EscapeClosesAnOpenPanelBeforeItLeaves) {
    SceneProbe p("tovarin-settings");
    StartOn(p);
    p.Open("Settings");
    p.Click("OpenCheck");
    ASSERT_TRUE(Shown(p, "CheckPanel"));
    EXPECT_NE(p.scene().Find("CheckStage/OffsetCheck"), nullptr) << "the check runs while its panel is open";
    PressEscape(p);
    // The second frame takes in the queued key release and lets the closing settle before the
    // panel and the running check are looked for.
    p.Frame();
    EXPECT_FALSE(Shown(p, "CheckPanel"));
    EXPECT_EQ(p.scene().Find("CheckStage/OffsetCheck"), nullptr) << "and stops when it closes";
    // If the same Escape had also started to leave, the new scene would arrive only later. The
    // wait gives it time before the name is checked.
    p.RunFor(1.5);
    EXPECT_EQ(p.scene().name(), "Settings");
}

TEST(SettingsScreen, TheCheckPanelShowsTheCheckCamerasScreenSizedPictureInItsOwnShape) {
    struct Screen {
        int width, height;
    };
    for (Screen size : {Screen{1280, 720}, Screen{1080, 1920}, Screen{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        SceneProbe p("tovarin-settings");
        StartOn(p, size.width, size.height);
        p.Open("Settings");
        p.Click("OpenCheck");
        p.Frame();
        engine::GameObject* view = p.Find("CheckView");
        // The lookup includes inactive objects so that the camera is found whatever its state. It
        // is expected to be disabled, as checked further down.
        engine::GameObject* eye = p.scene().FindIncludingInactive("CheckCamera");
        ASSERT_NE(view, nullptr);
        ASSERT_NE(eye, nullptr);
        auto* render = view->GetComponent<CameraRender>();
        auto* picture = view->GetComponent<engine::RawImage>();
        auto* camera = eye->GetComponent<engine::Camera>();
        ASSERT_NE(render, nullptr);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(render->camera.Get(), camera);
        // Camera, CameraRender and RawImage must all hold the same texture: the camera draws into
        // it and the picture shows it. If one of them kept another texture, the panel would show a
        // stale or empty image. The null check is fatal because the size is read through this
        // pointer.
        ASSERT_NE(render->rendertexture, nullptr);
        EXPECT_EQ(camera->targetTexture, render->rendertexture);
        EXPECT_EQ(picture->texture, render->rendertexture);
        EXPECT_EQ(render->rendertexture->width(), size.width);
        EXPECT_EQ(render->rendertexture->height(), size.height);
        EXPECT_FALSE(camera->enabled()) << "drawn once a frame by CameraRender, not again by the frame's cameras";

        // The camera draws a part of the target with the picture's shape, and the picture
        // shows just that part: nothing is stretched on a tall or a very wide screen.
        const engine::Rect drawn = camera->pixelRect();
        const engine::Rect shown = p.ScreenRect("CheckView");
        EXPECT_NEAR(drawn.width / drawn.height, shown.width / shown.height, 0.01f);
        // With the shape fixed by the check above, the largest area that fits touches the target's
        // full width or its full height. Without this, a tiny area of the right shape would pass
        // too.
        EXPECT_TRUE(drawn.width == size.width || drawn.height == size.height) << "as large as the target allows";
        const engine::Rect uv = picture->uvRect;
        // uvRect is in fractions of the texture and pixelRect in pixels, so multiplying by the
        // size makes them comparable. A 720 x 720 area centred in 1280 x 720, for example, starts
        // at x = 280, which is uvRect.x = 0.21875.
        EXPECT_NEAR(uv.x * size.width, drawn.x, 0.01f);
        EXPECT_NEAR(uv.y * size.height, drawn.y, 0.01f);
        EXPECT_NEAR(uv.width * size.width, drawn.width, 0.01f);
        EXPECT_NEAR(uv.height * size.height, drawn.height, 0.01f);
    }
}

TEST(SettingsScreen, ATapAnywhereOnTheCalibrationPanelOrSpaceTapsOnce) {
    SceneProbe p("tovarin-settings");
    StartOn(p);
    p.Open("Settings");
    p.Click("OpenGuide");
    p.Click("GuideStart");
    // The pointer is kept for the whole test and is read again after the panel is closed, so
    // closing must leave the component alive. Its time field goes up by one with each tap.
    auto* guide = p.Find("GuidePanel")->GetComponent<InvokeGuide>();
    ASSERT_TRUE(guide->running());
    p.Tap({8, 8});  // the cover around the card
    EXPECT_EQ(guide->time, 1);
    const engine::Rect pad = p.ScreenRect("GuideTap");
    p.Tap({pad.x + pad.width / 2, pad.y + pad.height / 2});
    EXPECT_EQ(guide->time, 2);
    // Press and release fall in separate frames, so this also shows that a key counts once, on one
    // of the two changes and not on both.
    p.backend().Inject(engine::KeyEvent{engine::KeyCode::Space, true});
    p.Frame();
    p.backend().Inject(engine::KeyEvent{engine::KeyCode::Space, false});
    p.Frame();
    EXPECT_EQ(guide->time, 3);
    // The close button lies on a panel that takes a tap anywhere, so its click must end the run
    // without also reaching the tap counter.
    p.Click("CloseGuide");
    EXPECT_FALSE(guide->running());
    EXPECT_EQ(guide->time, 3) << "closing is not a tap";
}

TEST(SettingsScreen, ClearSaveErasesTheRecordsOnlyOnceConfirmed) {
    SceneProbe p("tovarin-settings");
    p.WriteData("Settings.json", engine::ToJson(StoredSettings(-7)));
    StartOn(p);
    p.Open("Settings");
    // The stored profile gets a coin count that is easy to recognise. Finding 300 again after
    // Cancel shows that the record was left alone and not erased and made anew.
    Profile rich = StaticThings::profile;
    rich.coins = 300;
    p.Store("Profile", rich);
    // The settings file is kept as raw text and compared whole at the end, so the erase may not
    // even rewrite it with other content. The offset of -7 must likewise stay in the shared state.
    const std::string settingsBefore = *engine::ReadFile(p.dataFolder() / "Settings.json");

    p.Click("ClearSave");
    ASSERT_TRUE(Shown(p, "ClearSaveDialog"));
    p.Click("ClearSaveCancel");
    EXPECT_FALSE(Shown(p, "ClearSaveDialog"));
    ASSERT_TRUE(p.Stored<Profile>("Profile"));
    EXPECT_EQ(p.Stored<Profile>("Profile")->coins, 300);

    p.Click("ClearSave");
    p.Click("ClearSaveConfirm");
    p.Frame();
    EXPECT_FALSE(p.Stored<Profile>("Profile"));
    EXPECT_FALSE(p.Stored<Save>("save"));
    EXPECT_EQ(*engine::ReadFile(p.dataFolder() / "Settings.json"), settingsBefore);
    EXPECT_EQ(StaticThings::offset, -7);
    EXPECT_EQ(p.Toasts().size(), 1u);
}

TEST(SettingsScreen, AnEraseThatCannotBeWrittenIsToldAsSuchNotAsDone) {
    SceneProbe p("tovarin-settings");
    StartOn(p);
    p.Open("Settings");
    // A folder where the preference file belongs makes its writes fail.
    std::filesystem::remove_all(p.dataFolder() / "prefs.json");
    // The inner folder keeps prefs.json from being empty, so it cannot be replaced or removed the
    // way an empty folder could.
    std::filesystem::create_directories(p.dataFolder() / "prefs.json" / "in-the-way");
    engine::LogCapture quiet;
    p.Click("ClearSave");
    p.Click("ClearSaveConfirm");
    p.Frame();
    const std::vector<std::string> toasts = p.Toasts();
    ASSERT_EQ(toasts.size(), 1u);
    // The text means "unable to save". A single toast alone proves little, since a successful
    // erase shows exactly one as well.
    EXPECT_NE(toasts[0].find("无法保存"), std::string::npos) << toasts[0];
}

TEST(SettingsScreen, PartsStayOnTheCanvasAndApartOnWideAndTallScreens) {
    // The order matters: the first nine parts are compared pairwise below, while the other four
    // sit inside cards and are only checked against the screen's edges. A new top-level part
    // belongs among the first nine, with the 9 in both loops raised to match.
    const std::vector<std::string> parts{"Back", "Canvas/Heading", "TimingCard", "DisplayCard", "Auto", "SE",
                                         "AddNoteSpeed", "ClearSave", "OpenFeedback", "OpenCheck", "OpenGuide", "OffSliderRow",
                                         "TempoLineLightSliderRow"};
    struct Screen {
        int width, height;
    };
    for (Screen size : {Screen{1280, 720}, Screen{1080, 1920}, Screen{2560, 1080}, Screen{1024, 768}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        SceneProbe p("tovarin-settings");
        StartOn(p, size.width, size.height);
        p.Open("Settings");
        p.Frame();
        const engine::Rect screen{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
        std::vector<engine::Rect> rects;
        for (const auto& part : parts) {
            const engine::Rect r = p.ScreenRect(part);
            EXPECT_GE(r.xMin(), screen.xMin() - 0.5f) << part;
            EXPECT_GE(r.yMin(), screen.yMin() - 0.5f) << part;
            EXPECT_LE(r.xMax(), screen.xMax() + 0.5f) << part;
            EXPECT_LE(r.yMax(), screen.yMax() + 0.5f) << part;
            rects.push_back(r);
        }
        // The top-level parts (the first nine) do not overlap one another.
        for (std::size_t i = 0; i < 9; ++i)
            for (std::size_t j = i + 1; j < 9; ++j) {
                const engine::Rect& a = rects[i];
                const engine::Rect& b = rects[j];
                // Two rectangles are apart when a gap along either axis separates them, so one
                // true comparison is enough. Half a pixel is allowed for rounding: a part ending
                // at 300.4 beside one starting at 300 passes, since 300.4 <= 300.5.
                const bool apart = a.xMax() <= b.xMin() + 0.5f || b.xMax() <= a.xMin() + 0.5f ||
                                   a.yMax() <= b.yMin() + 0.5f || b.yMax() <= a.yMin() + 0.5f;
                EXPECT_TRUE(apart) << parts[i] << " and " << parts[j];
            }
        struct Panel {
            const char* open;
            const char* card;
            const char* close;
        };
        // Each panel is closed before the next is opened, so that its cover does not lie over the
        // next button to be clicked.
        for (const Panel& panel : {Panel{"OpenCheck", "Canvas/CheckPanel/Card", "CloseCheck"},
                                   Panel{"OpenGuide", "Canvas/GuidePanel/Card", "CloseGuide"},
                                   Panel{"OpenFeedback", "Canvas/FeedbackPanel/Card", "CloseFeedback"}}) {
            p.Click(panel.open);
            const engine::Rect r = p.ScreenRect(panel.card);
            EXPECT_GE(r.yMin(), -0.5f) << panel.card;
            EXPECT_LE(r.yMax(), screen.yMax() + 0.5f) << panel.card;
            EXPECT_GE(r.xMin(), -0.5f) << panel.card;
            p.Click(panel.close);
        }
        // The question and the switches get cards sized to them: what they hold ends close
        // above the card's buttons, with no wide empty band between.
        const engine::Vector2 ref = ReferenceOf(ShapeOf(size.width, size.height), kMenuReference);
        // The smaller ratio is the scale at which the whole reference area still fits. With a
        // reference of 1920 x 1080, for instance, a 2560 x 1080 screen would give min(1.33, 1) =
        // 1. The limits of 16 and 72 units below then mean the same on every screen size.
        const float units = std::min(size.width / ref.x, size.height / ref.y);  // pixels per canvas unit
        p.Click("ClearSave");
        const engine::Rect text = p.ScreenRect("Canvas/ClearSaveDialog/Card/Text");
        // The rectangle is the box the text may use, not the text itself. With y growing upwards,
        // the last line ends at the box's top edge minus the preferred height, which is in canvas
        // units and is turned into pixels first.
        const float textBottom = text.yMax() - p.Find("Canvas/ClearSaveDialog/Card/Text")->GetComponent<engine::Text>()->preferredHeight() * units;
        const float buttonsTop = p.ScreenRect("ClearSaveConfirm").yMax();
        EXPECT_GE(textBottom - buttonsTop, 16 * units) << "the question clears its buttons";
        EXPECT_LE(textBottom - buttonsTop, 72 * units) << "the question's card has no empty band";
        p.Click("ClearSaveCancel");
        p.Click("OpenFeedback");
        // The lower edge of the last switch is compared with the upper edge of the close button,
        // the same gap as for the question above.
        const float switchesEnd = p.ScreenRect("HitErrorBar").yMin(), closeTop = p.ScreenRect("CloseFeedback").yMax();
        EXPECT_GE(switchesEnd - closeTop, 16 * units);
        EXPECT_LE(switchesEnd - closeTop, 72 * units) << "the switches' card has no empty band";
        p.Click("CloseFeedback");
    }
}

TEST(SettingsScreen, TheHitFeedbackSwitchesStartFromTheirDefaultsInAnOlderFileAndAreStored) {
    SceneProbe p("tovarin-settings");
    // A file written before the feedback switches existed.
    nlohmann::json old = nlohmann::json::parse(engine::ToJson(StoredSettings(0)));
    // Only these keys are taken out, so the rest of the file stays valid and loading it must fill
    // the three gaps from the defaults: on, on and off.
    for (const char* key : {"JudgeText", "ShowAccuracy", "HitErrorBar"}) old.erase(key);
    p.WriteData("Settings.json", old.dump());
    StartOn(p);
    p.Open("Settings");
    EXPECT_TRUE(StaticThings::showJudgeText);
    EXPECT_TRUE(StaticThings::showAccuracy);
    EXPECT_FALSE(StaticThings::showErrorBar);

    p.Click("OpenFeedback");
    for (auto [name, on] : {std::pair{"JudgeText", true}, std::pair{"ShowAccuracy", true}, std::pair{"HitErrorBar", false}})
        EXPECT_EQ(p.Find(name)->GetComponent<engine::Toggle>()->isOn(), on) << name;
    // One switch goes from off to on and one from on to off, while ShowAccuracy is left alone. The
    // stored file is later checked for both directions and for the untouched value.
    p.Click("HitErrorBar");
    p.Click("JudgeText");
    p.Frame();
    EXPECT_TRUE(StaticThings::showErrorBar);
    EXPECT_FALSE(StaticThings::showJudgeText);
    p.Click("CloseFeedback");
    p.Click("Back");
    const Settings stored = ReadSettingsFile(p);
    EXPECT_FALSE(stored.JudgeText);
    EXPECT_TRUE(stored.ShowAccuracy);
    EXPECT_TRUE(stored.HitErrorBar);
}

TEST(SettingsScreen, TheSongSelectionsSettingsComeBackToTheSameSongAndDifficulty) {
    SceneProbe p("tovarin-settings");
    StartOn(p);
    // Main is opened first because the chapter list must be filled before its size is used on the
    // next line.
    p.Open("Main");
    Settings stored = tovarin::FirstRunSettings(static_cast<int>(StaticThings::ChapterList.Chapters.size()));
    stored.EachSongID[0] = 4;  // chapter 0's fifth song, which has all five difficulties
    stored.Chart = 1;
    ASSERT_TRUE(engine::WriteFileAtomically(p.dataFolder() / "Settings.json", engine::ToJson(stored)).ok());
    StaticThings::chosenChapterID = 0;
    p.Open("SongChoose");
    p.Frame();
    ASSERT_EQ(StaticThings::chosenSongID, 4);
    ASSERT_NE(DifficulttiesSegments::ds, nullptr);
    DifficulttiesSegments::ds->Move(3);  // EXTREME, which the settings file alone keeps as ULTRA
    p.Frame();
    ASSERT_EQ(StaticThings::difficulty, 3);
    // A copy is taken because the shared string may change while the scenes are swapped; the copy
    // is what the selection must come back to.
    const std::string chart = StaticThings::choosedChart;

    p.Click("Settings");
    p.RunFor(1.6);
    ASSERT_EQ(p.scene().name(), "Settings_SongSelect");
    // A setting is changed on the way, so the return has to bring both things together: the speed
    // raised by the big step of 10 and the same song and difficulty as before.
    p.Click("Canvas/DisplayCard/SpeedSliderRow/PlusBig");
    p.Frame();
    p.Click("Back");
    p.RunFor(1.6);
    ASSERT_EQ(p.scene().name(), "SongChoose");
    p.Frame(2);
    EXPECT_EQ(StaticThings::chosenSongID, 4);
    EXPECT_EQ(StaticThings::choosedChart, chart);
    // The shared state and the segment control each hold the difficulty, and both must be back at
    // 3, or the screen would show one difficulty and play another.
    EXPECT_EQ(StaticThings::difficulty, 3);
    EXPECT_EQ(DifficulttiesSegments::diffNum, 3);
    EXPECT_EQ(StaticThings::speed, stored.Speed + 10);
}

TEST(SettingsScreen, TheTitleScreenOffersTheSettingsOnlyBeforeTheFirstRun) {
    for (bool introduced : {false, true}) {
        SCOPED_TRACE(introduced ? "introduction offered" : "first run");
        SceneProbe p("tovarin-settings");
        StartOn(p);
        engine::PlayerPrefs::SetString("Policy", "true");
        if (introduced) {
            Profile profile = tovarin::FirstRunProfile(15);
            // A stored profile with the "New" tag is the state in which the button must be gone.
            // The first pass stores no profile at all, and must still have no tags after the visit
            // to the settings.
            profile.Tags.push_back("New");
            p.Store("Profile", profile);
        }
        p.Open("Start");
        p.Frame();
        EXPECT_EQ(Shown(p, "FirstTimeSettings"), !introduced);
        if (introduced) continue;
        p.Click("FirstTimeSettings");
        p.RunFor(1.6);
        ASSERT_EQ(p.scene().name(), "Setting_FirstTime");
        p.Click("Back");
        p.RunFor(1.6);
        EXPECT_EQ(p.scene().name(), "Start");
        EXPECT_TRUE(StaticThings::profile.Tags.empty()) << "the first run itself is unchanged";
    }
}

TEST(SettingsScreen, TheMainMenusSettingsCardOpensTheSettings) {
    SceneProbe p("tovarin-settings");
    StartOn(p);
    p.Open("Main");
    p.Click("Canvas/ToSettings");
    p.RunFor(1.6);
    EXPECT_EQ(p.scene().name(), "Settings");
    EXPECT_TRUE(p.Toasts().empty());
}

/// The calibration in a scenario at 1000 frames a second: taps by Space at frames chosen so
/// each lies `late` ms after its beat. GuideStart's click is released (and runs) at frame 41,
/// so the stopwatch reads frame − 41 ms.
nlohmann::json CalibrationScenario(const std::vector<int>& late) {
    // In stopwatch time the beats are at 1000, 3000, 5000 ms and so on. The second tap with late =
    // -26 is sent at frame 41 + 1000 + 2000 - 26 = 3015, where the stopwatch reads 2974.
    nlohmann::json events = nlohmann::json::array();
    events.push_back({{"frame", 20}, {"click", "OpenGuide"}});
    events.push_back({{"frame", 40}, {"click", "GuideStart"}});
    for (std::size_t i = 0; i < late.size(); ++i)
        events.push_back({{"frame", 41 + 1000 + 2000 * static_cast<int>(i) + late[i]}, {"key", "Space"}});
    // The run has the same length for any number of taps. With eight, the last beat is at 1000 +
    // 2000 * 7 = 15000 ms, so about three seconds are left after it for the result to be set.
    return {{"scene", "Settings"}, {"frameRate", 1000}, {"events", events}, {"until", {{"frames", 41 + 18000 + 5}}}};
}

// Each run gets a fresh data folder, so no settings from an earlier case leak in. The scenario
// passes through its text form and the parser, as a scenario file would, and the exit code is
// asked for only after the run.
tovarin::app::ScenarioReport RunSettingsScenario(const nlohmann::json& scenario, int& exitCode) {
    auto parsed = tovarin::app::ParseScenario(scenario.dump(), "settings.json");
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    tovarin::app::ScenarioSetup setup;
    setup.dataFolder = testsupport::FreshTestFolder("tovarin-settings-scenario");
    setup.content.root = testsupport::Fixture("select/content");
    setup.content.overlays = {testsupport::Fixture("menu")};
    tovarin::app::ScenarioRunner runner(std::move(*parsed), setup);
    tovarin::app::ScenarioReport report = runner.Run();
    exitCode = runner.ExitCode();
    return report;
}

TEST(SettingsScreen, AScenarioMovesTheControlsThroughTheirOwnRangesIntoTheSharedState) {
    const nlohmann::json scenario = {
        {"scene", "Settings"},
        {"events",
         {{{"frame", 3}, {"set", {{"object", "OffSlider"}, {"value", -12.7}}}},
          {{"frame", 3}, {"set", {{"object", "SpeedSlider"}, {"value", 999}}}},
          {{"frame", 3}, {"set", {{"object", "LightSlider"}, {"value", 0.35}}}},
          {{"frame", 3}, {"set", {{"object", "Auto"}, {"value", true}}}},
          {{"frame", 3}, {"set", {{"object", "SE"}, {"value", false}}}}}},
        {"until", {{"frames", 6}}}};
    int exitCode = 0;
    const tovarin::app::ScenarioReport report = RunSettingsScenario(scenario, exitCode);
    ASSERT_EQ(exitCode, 0) << report.message;
    // The value set was -12.7, which must be rounded to the nearest whole number; cutting off the
    // fraction would give -12.
    EXPECT_EQ(report.state["offset"], -13) << "the offset slider moves in whole ms";
    // 999 lies beyond the slider's range, so it stops at the upper end of 300.
    EXPECT_EQ(report.state["speed"], 300);
    EXPECT_NEAR(report.state["backgroundLight"].get<double>(), 0.35, 1e-6);
    EXPECT_EQ(report.state["isAutoPlay"], true);
    EXPECT_EQ(report.state["isSE"], false);
}

TEST(SettingsScreen, TheCalibrationPutsTheMeanOfTheTapsIntoTheOffsetToTheMillisecond) {
    struct Case {
        std::vector<int> late;
        // For eight taps of 40, each adds 40 / 8 = 5, and the sum is 40. For the four early taps
        // the sum is -3 - 3 - 4 - 3 = -13, half of a full round of eight, so it is doubled to -26.
        int offset;
    };
    // Each tap adds its deviation / 8 truncated: -30, -26, -34, -30 give -3, -3, -4, -3, so -26.
    for (const Case& c : {Case{{40, 40, 40, 40, 40, 40, 40, 40}, 40}, Case{{-30, -26, -34, -30}, -26}}) {
        int exitCode = 0;
        const tovarin::app::ScenarioReport report = RunSettingsScenario(CalibrationScenario(c.late), exitCode);
        ASSERT_EQ(exitCode, 0) << report.message;
        // A tap whose frame never came would change the sum without any error, so every event must
        // have fired before the offset is compared.
        EXPECT_TRUE(report.unfiredEvents.empty());
        EXPECT_EQ(report.state["offset"], c.offset);
    }
}

TEST(SettingsScreen, APlayWithTheOffsetJudgesTouchesThatLateAsOnTime) {
    // Drills/Easy: taps at 1000 + 600 i on the lower side. "at" is the play clock, which the
    // offset shifts: with +50 a touch at play-clock time t is made 50 ms after the note's time
    // on the stopwatch. Without the offset the same late touches are 50 ms late.
    struct Case {
        int offset;
        double touchAt;
        // This is the note's time minus the touch's play-clock time, so late touches are negative:
        // for the first note without an offset, 1000 - 1050 = -50.
        float leftTime;
    };
    for (const Case& c : {Case{50, 0, 0}, Case{0, 50, -50}}) {
        nlohmann::json events = nlohmann::json::array();
        // The four touches belong to the notes at 1000, 1600, 2200 and 2800 ms. The latest is made
        // at 2850, well before the run ends at 3200.
        for (int i = 0; i < 4; ++i) playtest::Press(events, 1000 + 600 * i + c.touchAt, 0, 1, 0);
        auto scenario = playtest::Scenario("Drills", 0, {{"events", events}, {"until", {{"at", 3200}}}});
        scenario["state"]["offset"] = c.offset;
        playtest::Play p = playtest::RunPlay(scenario);
        ASSERT_EQ(p.exitCode, 0) << p.report.message;
        // The count is checked fatally because the loop below reads the judgments of notes 0 to 3.
        ASSERT_GE(p.report.judgments.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(p.Of(i).leftTime, c.leftTime) << "offset " << c.offset << ", note " << i;
            // Only the case with the offset fixes the judgment. For touches 50 ms late, the time
            // difference alone is compared.
            if (c.offset == 50) EXPECT_EQ(p.Of(i).judgment, "purePerfect");
        }
    }
}

}  // namespace
