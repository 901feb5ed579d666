// The settings screen's controls: loading from "Settings.json" or the fallbacks, the copy
// into the shared state every frame, step buttons, the switches' look and ClearSave.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "scenes/GameController.h"
#include "settings/SettingsPanelFixture.h"
#include "settings/SettingsWorld.h"
#include "state/FreshRecords.h"
#include "state/StaticThings.h"

namespace settingstest {
namespace {

namespace fs = std::filesystem;

// Exercises the settings screen from the stored file to the shared state and back to disk. The
// tests prepare files in the world's data folder, load a scene with the bare panel, and let frames
// pass so that Setable copies the controls into StaticThings. Those that save or erase also need
// the game controller, which carries the StaticThings component. Since that state is static, a
// value in memory, a value in a control and a value on disk can differ, and the tests check them
// separately.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the file directly, without going through the shared state. It has to run before Load,
// because the panel reads the file as it starts.
void WriteSettings(const fs::path& folder, const Settings& s) {
    fs::create_directories(folder);
    std::ofstream(folder / "Settings.json", std::ios::binary) << engine::ToJson(s);
}

// A folder standing where a stored file belongs makes every write of that file fail.
void BlockFile(const fs::path& file) {
    // The stored contents are lost here, so a caller that wants them back must read them first.
    fs::remove_all(file);
    // The inner folder keeps the blocking folder from being empty, so neither a plain remove nor a
    // rename over it can clear it away.
    fs::create_directories(file / "in-the-way");
}

// Searches the texts of the whole scene for part of the message, so it does not depend on which
// object shows it.
bool SaveFailureShown(engine::Scene& scene) {
    for (auto* text : scene.FindObjectsOfType<engine::Text>())
        if (text->text().find("无法保存") != std::string::npos) return true;
    return false;
}

// The panel alone has no StaticThings component; tests that save a profile or expect a failure
// message build the scene with this.
void BuildScreenWithState(engine::Scene& s) {
    tovarin::scenes::AddGameController(s);
    BuildPanel(s);
}

// Speed, distance, both lights, Auto and SE differ from the fallbacks checked further down, so a
// load that ignored the file would be noticed.
Settings Stored() {
    Settings s;
    s.Offset = 37;
    s.ShowNotesOffset = -20;
    s.Speed = 150;
    s.BackGroundLight = 0.4f;
    s.TempoLineLight = 0.3f;
    s.NoteDistance = 800;
    s.Auto = true;
    s.SE = false;
    s.ADNS = true;
    return s;
}

TEST(Setable, LoadsTheStoredSettingsAndCopiesThemEveryFrame) {
    SettingsWorld w;
    WriteSettings(w.dataFolder(), Stored());
    // The scene has its switches on: "SE", stored off, stays on.
    w.Load([](engine::Scene& s) { BuildPanel(s, {.togglesOn = true}); });
    w.Frame();

    EXPECT_EQ(w.Get<engine::Slider>("OffSlider").value(), 37);
    EXPECT_EQ(w.Get<engine::Slider>("SNOSlider").value(), -20);
    EXPECT_FLOAT_EQ(w.Get<engine::Slider>("LightSlider").value(), 0.4f);
    EXPECT_FLOAT_EQ(w.Get<engine::Slider>("TempoLineLightSlider").value(), 0.3f);
    EXPECT_EQ(w.Get<engine::Text>("ms").text(), "37ms");
    EXPECT_EQ(w.Get<engine::Text>("SNOms").text(), "-20ms");
    EXPECT_EQ(w.Get<engine::Text>("sp").text(), "150m/s");
    EXPECT_EQ(w.Get<engine::Text>("ms2").text(), "800m");
    EXPECT_EQ(StaticThings::offset, 37);
    EXPECT_EQ(StaticThings::shownotesoffset, -20);
    EXPECT_EQ(StaticThings::speed, 150);
    EXPECT_EQ(StaticThings::noteDistance, 800);
    EXPECT_FLOAT_EQ(StaticThings::backgroundLight, 0.4f);
    EXPECT_FLOAT_EQ(StaticThings::tempoLineLight, 0.3f);
    EXPECT_TRUE(StaticThings::isAutoPlay);
    // The shared state follows the switch, not the file. A stored "on" turns a switch on, but a
    // stored "off" does not turn it off.
    EXPECT_TRUE(StaticThings::isSE);
    EXPECT_TRUE(StaticThings::isADNS);

    // Moving a control shows in the shared state on the next frame.
    w.Get<engine::Slider>("SpeedSlider").SetValue(95);
    w.Get<engine::Toggle>("Auto").SetIsOn(false);
    w.Frame();
    EXPECT_EQ(StaticThings::speed, 95);
    EXPECT_FALSE(StaticThings::isAutoPlay);
}

TEST(Setable, WithoutASettingsFileShowsTheFallbacksAndWritesNothing) {
    SettingsWorld w;
    w.Load([](engine::Scene& s) { BuildPanel(s); });
    // Several frames, so that a per-frame copy that also wrote the file would be caught by the
    // last check.
    w.Frame(3);
    EXPECT_EQ(w.Get<engine::Slider>("SpeedSlider").value(), 100);
    EXPECT_EQ(w.Get<engine::Slider>("DisSlider").value(), 500);
    EXPECT_FLOAT_EQ(w.Get<engine::Slider>("TempoLineLightSlider").value(), 0.6f);
    EXPECT_FLOAT_EQ(w.Get<engine::Slider>("LightSlider").value(), 0.2f);
    // The panel is built with its switches off, so this one being on can only come from the
    // fallback.
    EXPECT_TRUE(w.Get<engine::Toggle>("SE").isOn());
    EXPECT_FALSE(w.Get<engine::Toggle>("Auto").isOn());
    EXPECT_EQ(w.Get<engine::Text>("sp").text(), "100m/s");
    EXPECT_TRUE(StaticThings::isSE);
    EXPECT_FALSE(fs::exists(w.dataFolder() / "Settings.json"));
}

TEST(Setable, StoredValuesOutsideTheRangesShowAtTheEndsAndTheFileStaysAsItIs) {
    SettingsWorld w;
    Settings s = Stored();
    s.Offset = 900;
    s.ShowNotesOffset = -900;
    s.Speed = 5;
    s.NoteDistance = 99999;
    s.BackGroundLight = 3;
    WriteSettings(w.dataFolder(), s);
    // Taken before the load, so the comparison at the end shows that limiting a value, such as 900
    // to 500 or 5 to 10, is not written back.
    const std::string before = ReadText(w.dataFolder() / "Settings.json");
    w.Load([](engine::Scene& sc) { BuildPanel(sc); });
    w.Frame(2);
    EXPECT_EQ(StaticThings::offset, 500);
    EXPECT_EQ(StaticThings::shownotesoffset, -500);
    EXPECT_EQ(StaticThings::speed, 10);
    EXPECT_EQ(StaticThings::noteDistance, 2400);
    EXPECT_FLOAT_EQ(StaticThings::backgroundLight, 1);
    EXPECT_EQ(w.Get<engine::Text>("ms").text(), "500ms");
    EXPECT_EQ(ReadText(w.dataFolder() / "Settings.json"), before);
}

TEST(Setable, SliderValuesAreTruncatedTowardsZeroWhileTheLabelShowsTheSlider) {
    SettingsWorld w;
    // With whole numbers on, the slider could not hold the fractions this test needs.
    w.Load([](engine::Scene& s) { BuildPanel(s, {.wholeOffset = false}); });
    w.Frame();
    struct Case {
        float value;
        int offset;
        const char* label;
    };
    // The values tell truncation from its neighbours: rounding down would turn -12.7 into -13, and
    // rounding to the nearest would turn 499.99 into 500.
    for (const Case& c : {Case{-12.7f, -12, "-12.7ms"}, Case{12.7f, 12, "12.7ms"}, Case{-0.4f, 0, "-0.4ms"},
                          Case{499.99f, 499, "499.99ms"}}) {
        w.Get<engine::Slider>("OffSlider").SetValue(c.value);
        w.Frame();
        EXPECT_EQ(StaticThings::offset, c.offset) << c.value;
        EXPECT_EQ(w.Get<engine::Text>("ms").text(), c.label) << c.value;
    }
}

TEST(Setable, StepButtonsStopAtTheRangeEnds) {
    SettingsWorld w;
    w.Load([](engine::Scene& s) { BuildPanel(s); });
    w.Frame();
    auto& offset = w.Get<engine::Slider>("OffSlider");
    auto& light = w.Get<engine::Slider>("LightSlider");
    auto& speed = w.Get<engine::Slider>("SpeedSlider");
    // Used as a plain local object: a step needs only the slider in `sl`, which is pointed at each
    // slider in turn.
    ButtonController b;
    b.sl = &offset;
    offset.SetValue(495);
    // 495 + 10 would be 505, so the step stops at the maximum of 500 instead of being refused.
    b.Add(10);
    EXPECT_EQ(offset.value(), 500);
    offset.SetValue(-495);
    b.Add(-10);
    EXPECT_EQ(offset.value(), -500);
    b.Add(1);
    EXPECT_EQ(offset.value(), -499);

    b.sl = &speed;
    speed.SetValue(12);
    b.Add(-10);
    EXPECT_EQ(speed.value(), 10);

    b.sl = &light;
    light.SetValue(0.98f);
    // AddFloat counts in hundredths: 5 means 0.05, so 0.98 would become 1.03 and stops at 1, while
    // 0.02 less 0.05 stops at 0.
    b.AddFloat(5);
    EXPECT_FLOAT_EQ(light.value(), 1);
    light.SetValue(0.2f);
    b.AddFloat(-5);
    EXPECT_NEAR(light.value(), 0.15f, 1e-6);
    light.SetValue(0.02f);
    b.AddFloat(-5);
    EXPECT_FLOAT_EQ(light.value(), 0);
}

TEST(ToggleAnim, SlidesTheKnobsAndSetsTheLabelOnEachChangeButNotWhenCreated) {
    SettingsWorld w;
    Settings s = Stored();  // Auto on, SE off, ADNS on
    WriteSettings(w.dataFolder(), s);
    w.Load([](engine::Scene& sc) { BuildPanel(sc); });
    // Created off, nothing animated yet.
    auto knob = [&](const char* toggle, const char* which) {
        return engine::FindRectTransform(*w.scene().Find(std::string("Canvas/") + toggle + "/" + which))->anchoredPosition().x;
    };
    EXPECT_EQ(knob("SE", "On"), kKnobOff.x);
    w.Frame();  // Setable switches "Auto" on as it loads: that change moves it
    // Stops in mid-slide, where the knob must be strictly between its two ends; the further 0.2 s
    // then bring it to rest.
    w.RunFor(0.15);
    EXPECT_GT(knob("Auto", "On"), kKnobOff.x);
    EXPECT_LT(knob("Auto", "On"), kKnobOn.x);
    w.RunFor(0.2);
    EXPECT_FLOAT_EQ(knob("Auto", "On"), kKnobOn.x);
    // Both knobs travel to the same place; what tells on from off is the alpha of the "On" image,
    // 1 here and 0 after switching off.
    EXPECT_FLOAT_EQ(knob("Auto", "Off"), kKnobOn.x);
    EXPECT_FLOAT_EQ(w.Get<engine::Image>("Canvas/Auto/On").color.a, 1);
    EXPECT_EQ(w.Get<engine::Text>("Canvas/Auto/Display").text(), "ON");
    // "SE" was left as the scene has it: not moved, no label.
    EXPECT_EQ(knob("SE", "On"), kKnobOff.x);
    EXPECT_EQ(w.Get<engine::Text>("Canvas/SE/Display").text(), "");

    w.Get<engine::Toggle>("Auto").SetIsOn(false);
    w.RunFor(0.35);
    EXPECT_FLOAT_EQ(knob("Auto", "Off"), kKnobOff.x);
    EXPECT_FLOAT_EQ(w.Get<engine::Image>("Canvas/Auto/On").color.a, 0);
    EXPECT_EQ(w.Get<engine::Text>("Canvas/Auto/Display").text(), "OFF");
}

TEST(Setable, ClearSaveErasesTheProfileAndSaveButNotTheSettingsFileOrTheSharedState) {
    SettingsWorld w;
    // The same builder serves both loads, so the second one stands for starting the game again.
    auto build = [](engine::Scene& s) {
        tovarin::scenes::AddGameController(s);
        BuildPanel(s);
    };
    w.Load(build);
    w.Frame();
    StaticThings::profile.coins = 70;
    StaticThings::profile.Tags.push_back("New");
    w.Get<StaticThings>(tovarin::scenes::kGameControllerName).SaveProfile();
    w.Get<engine::Slider>("OffSlider").SetValue(-42);
    // The slider's -42 reaches the shared state only through the copy made during a frame.
    w.Frame();
    const fs::path settings = w.dataFolder() / "Settings.json";
    const std::string before = ReadText(settings);
    // ReadText gives an empty string for a missing file, so without this check the later
    // comparisons would also hold if no file existed.
    ASSERT_FALSE(before.empty());

    w.Get<Setable>("Setable").ClearSave();
    EXPECT_TRUE(w.runtime().prefs().Keys().empty());
    EXPECT_EQ(ReadText(settings), before);
    // Erasing touches the stored records only; the profile in memory keeps its 70 coins until the
    // next load replaces it.
    EXPECT_EQ(StaticThings::profile.coins, 70);
    EXPECT_EQ(StaticThings::offset, -42);
    // Written through: a crash now does not bring the records back.
    EXPECT_EQ(ReadText(w.dataFolder() / "prefs.json").find("Profile"), std::string::npos);

    w.Load(build);  // the next start-up load
    EXPECT_EQ(StaticThings::profile.coins, 0);
    EXPECT_EQ(StaticThings::profile.username, "Username");
    EXPECT_TRUE(StaticThings::profile.Tags.empty());
    EXPECT_EQ(StaticThings::save.Scores.size(), 216u);
    EXPECT_EQ(ReadText(settings), before);
}

TEST(Setable, SettingsAFailedSaveLeftWaitingAreShownNotTheOlderFile) {
    SettingsWorld w;
    const fs::path file = w.dataFolder() / "Settings.json";
    WriteSettings(w.dataFolder(), Stored());  // speed 150, offset 37, difficulty 0
    w.Load([](engine::Scene& s) { tovarin::scenes::AddGameController(s); });
    auto& state = w.Get<StaticThings>(tovarin::scenes::kGameControllerName);

    // The player's change cannot be written, while the older file stays readable (as on a full
    // disk): the folder in the way is swapped back for the older file after the failed write.
    const std::string older = ReadText(file);
    StaticThings::speed = 95;
    StaticThings::offset = -10;
    StaticThings::difficulty = 2;
    engine::LogCapture quiet;
    // Must come after `older` is read, because blocking the file deletes it.
    BlockFile(file);
    state.SaveSettings();
    fs::remove_all(file);
    std::ofstream(file, std::ios::binary) << older;

    // The readable file says 0, so getting 2 shows that the waiting settings are preferred here
    // too, before any panel exists.
    EXPECT_EQ(ReadSettingsChart(), 2) << "the difficulty the selection screen opens";
    w.Load([](engine::Scene& s) { BuildPanel(s); });
    w.Frame(2);
    // The restored file holds 150; 95 can only come from the settings whose write failed.
    EXPECT_EQ(w.Get<engine::Slider>("SpeedSlider").value(), 95);
    EXPECT_EQ(w.Get<engine::Slider>("OffSlider").value(), -10);
    EXPECT_EQ(StaticThings::speed, 95);
    EXPECT_EQ(StaticThings::offset, -10) << "what leaving the screen stores";
}

TEST(Setable, ClearSaveThatCannotBeWrittenIsToldAndWrittenAtTheNextSceneChange) {
    SettingsWorld w;
    w.Load(BuildScreenWithState);
    w.Frame();
    StaticThings::profile.coins = 70;
    w.Get<StaticThings>(tovarin::scenes::kGameControllerName).SaveProfile();
    const fs::path prefs = w.dataFolder() / "prefs.json";
    // The profile must really be on disk first, otherwise the last check would pass without any
    // erase.
    ASSERT_NE(ReadText(prefs).find("Profile"), std::string::npos);

    engine::LogCapture quiet;
    BlockFile(prefs);
    // ClearSave reports through its return value that the erase did not reach the disk.
    EXPECT_FALSE(w.Get<Setable>("Setable").ClearSave());
    w.Frame();
    EXPECT_TRUE(SaveFailureShown(w.scene())) << "the player is told the erase was not written";

    // With the obstacle gone, the erase still waiting can be written during the load that follows.
    fs::remove_all(prefs);
    w.Load(BuildScreenWithState);  // the next start-up load writes the erase
    EXPECT_EQ(StaticThings::profile.coins, 0);
    // A second store opened on the same folder reads what is on disk, independent of what the
    // running one holds in memory.
    engine::PreferenceStore onDisk(w.dataFolder());
    auto profile = engine::ParseRecord<Profile>(onDisk.GetString("Profile"), "Profile");
    // Either outcome is accepted: no readable profile, or a fresh one the load has stored, with 0
    // coins. The order matters, as the coins may be read only when parsing succeeded.
    EXPECT_TRUE(!profile.ok() || profile->coins == 0) << "the erased profile must not come back from disk";
}

}  // namespace
}  // namespace settingstest
