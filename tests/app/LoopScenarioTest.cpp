// The whole loop of the game through the scenario runner, on the build's own scenes and
// content, with short charts in place of the introduction and of the first song (an overlay of
// tests/fixtures/app/loop) so that scripted touches hit every note:
//   - a new player: the title screen, the privacy policy refused and then accepted, the
//     introduction chart, its results, and the way back to the main menu (index 5), with the
//     first song opened by the introduction;
//   - a returning player: the title screen straight to the main menu, a chapter, the first
//     song, a play with touches, the results (record, coins) and the way back to the selection;
//   - a new player who misses every note of the introduction, which then stays open on the
//     first chapter's wheel;
//   - the same in auto play, which writes nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Scenario.h"
#include "app/ScenarioRunner.h"

using namespace tovarin::app;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The preference entries of a data folder, each parsed when it holds JSON.
struct Prefs {
    json entries;
    explicit Prefs(const fs::path& data) : entries(json::parse(ReadText(data / "prefs.json"), nullptr, false)) {}
    [[nodiscard]] bool ok() const { return entries.is_object(); }
    [[nodiscard]] json Entry(const std::string& key) const {
        if (!entries.contains(key)) return nullptr;
        const std::string text = entries[key].get<std::string>();
        json parsed = json::parse(text, nullptr, false);
        return parsed.is_discarded() ? json(text) : parsed;
    }
};

/// Touches that hit the four taps of the loop charts at their times, in the play screen.
void HitTheLoopChart(json& events) {
    struct Tap {
        double at;
        int side;
    };
    int id = 0;
    for (Tap t : {Tap{800, 0}, Tap{1200, 1}, Tap{1600, 2}, Tap{2000, 1}}) {
        events.push_back({{"at", t.at}, {"inScene", "Playing"},
                          {"touch", {{"id", id}, {"phase", "Began"}, {"lane", {{"triangle", 0}, {"side", t.side}, {"x", 0}}}}}});
        events.push_back({{"at", t.at + 30}, {"inScene", "Playing"}, {"touch", {{"id", id}, {"phase", "Ended"}}}});
        ++id;
    }
}

json Click(const char* scene, int frame, const char* target) {
    return {{"frame", frame}, {"inScene", scene}, {"click", target}};
}

struct LoopRun {
    ScenarioReport report;
    nlohmann::ordered_json json() const { return report.ToJson(); }
};

LoopRun Play(const json& scenario, const fs::path& data) {
    auto parsed = ParseScenario(scenario.dump(), "loop");
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    ScenarioSetup setup;
    setup.dataFolder = data;
    setup.content.root = TOVARIN_CONTENT_DIR;
    setup.content.overlays.emplace_back(fs::path(TOVARIN_TEST_FIXTURES) / "app" / "loop");
    ScenarioRunner runner(std::move(*parsed), setup);
    LoopRun r{runner.Run()};
    EXPECT_EQ(r.report.stopped, "until") << r.report.message;
    EXPECT_TRUE(r.report.warnings.empty()) << r.json()["warnings"].dump();
    return r;
}

fs::path FreshData(const std::string& name) {
    // Per process: test runs of several build trees may share the temporary folder.
    const fs::path data = fs::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    return data;
}

json FirstRun() {
    json events = json::array({
        Click("Start", 30, "TouchToStart"),  // no consent yet: the policy
        Click("Start", 50, "Refuse"),
        Click("Start", 70, "TouchToStart"),  // asked again
        Click("Start", 90, "Agree"),
        Click("Start", 110, "TouchToStart"),
        Click("Score", 240, "Back"),
    });
    HitTheLoopChart(events);
    return {{"scene", "Start"}, {"frameRate", 120}, {"events", events}, {"until", {{"scene", "Main"}}},
            {"maxFrames", 20000}};
}

TEST(LoopScenario, ANewPlayerConsentsPlaysTheIntroductionAndLandsOnTheMainMenuWithTheFirstSongOpen) {
    const fs::path data = FreshData("loop-first-run");
    LoopRun r = Play(FirstRun(), data);
    EXPECT_EQ(r.report.scene, "Main");
    ASSERT_EQ(r.report.judgments.size(), 4u);
    for (const auto& j : r.report.judgments) EXPECT_EQ(j.judgment, "purePerfect") << j.noteID;
    // The refusal's notice on the title screen, then the introduction's first message (at 0 s)
    // once play has started.
    const auto toasts = r.json()["toasts"];
    ASSERT_EQ(toasts.size(), 2u) << toasts.dump();
    EXPECT_EQ(toasts[0]["scene"], "Start");
    EXPECT_EQ(toasts[1]["scene"], "Playing");
    EXPECT_EQ(toasts[1]["text"], "欢迎来到 Tovarin！音符会沿着三角形的三条边滑向判定线。");
    EXPECT_EQ(toasts[1]["seconds"], 4);

    const auto& state = r.report.state;
    EXPECT_EQ(state["choosedChart"], "Test/introduction");
    EXPECT_EQ(state["chosenSongID"], 22);
    EXPECT_EQ(state["difficulty"], 0);
    EXPECT_EQ(state["ToScene"], -1) << "the redirection to 5 was followed and consumed";
    EXPECT_EQ(state["SongToUnlock"], -1) << "the introduction's unlock was used";

    Prefs prefs(data);
    ASSERT_TRUE(prefs.ok());
    EXPECT_EQ(prefs.entries["Policy"], "true");
    const json profile = prefs.Entry("Profile");
    ASSERT_TRUE(profile.is_object());
    EXPECT_NE(std::find(profile["Tags"].begin(), profile["Tags"].end(), "New"), profile["Tags"].end());
    EXPECT_EQ(profile["Unlocked"][0], 2) << "the first song opens with EASY and NORMAL";
    // All pure perfect at level 3: rank 3, reward trunc(3 log10 3 + 11) = 12.
    EXPECT_EQ(profile["coins"], 12);
    const json save = prefs.Entry("save");
    ASSERT_TRUE(save.is_object());
    EXPECT_EQ(save["Scores"][22]["scores"][0]["score"], 50'000'004);
    EXPECT_FLOAT_EQ(save["Scores"][22]["scores"][0]["rank"].get<float>(), 3.0f);
}

TEST(LoopScenario, AReturningPlayerPlaysTheFirstSongAndComesBackToTheSelectionWithTheRecord) {
    const fs::path data = FreshData("loop-returning");
    Play(FirstRun(), data);

    json events = json::array({
        Click("Start", 30, "TouchToStart"),  // consent given and "New" set: the main menu
        Click("Main", 60, "ToChapter"),
        Click("Chapter", 90, "Chapter1"),
        Click("SongChoose", 200, "Canvas/ToPlay"),
        Click("Score", 240, "Back"),
    });
    HitTheLoopChart(events);
    LoopRun r = Play({{"scene", "Start"}, {"frameRate", 120}, {"events", events},
                  {"until", {{"scene", "SongChoose"}, {"visit", 2}}}, {"maxFrames", 20000}},
                 data);
    EXPECT_EQ(r.report.scene, "SongChoose");
    EXPECT_EQ(r.report.judgments.size(), 4u);
    const auto& state = r.report.state;
    EXPECT_EQ(state["chosenSongID"], 0);
    EXPECT_EQ(state["choosedChart"], "Chapter1/Dawn");
    EXPECT_EQ(state["SceneNum"], 7) << "the way back from the results records the results screen";

    Prefs prefs(data);
    const json profile = prefs.Entry("Profile");
    // Level 2.7 at 100 %: rank 2.7, trunc(3 log10 2.7 + 11) = 12 more coins.
    EXPECT_EQ(profile["coins"], 24);
    EXPECT_EQ(profile["Unlocked"][0], 2);
    const json save = prefs.Entry("save");
    EXPECT_EQ(save["Scores"][0]["scores"][0]["score"], 50'000'004);
    EXPECT_NEAR(save["Scores"][0]["scores"][0]["rank"].get<float>(), 2.7f, 1e-5f);
}

TEST(LoopScenario, ANewPlayerWhoMissesTheIntroductionCanPlayItAgainFromTheFirstChapter) {
    const fs::path data = FreshData("loop-missed-intro");
    json first = FirstRun();
    json untouched = json::array();
    for (const auto& e : first["events"])
        if (!e.contains("touch")) untouched.push_back(e);
    first["events"] = untouched;
    LoopRun r = Play(first, data);
    EXPECT_EQ(r.report.scene, "Main");
    EXPECT_EQ(Prefs(data).Entry("Profile")["Unlocked"][0], 0) << "no song opened by a missed introduction";

    json events = json::array({
        Click("Start", 30, "TouchToStart"),
        Click("Main", 60, "ToChapter"),
        Click("Chapter", 90, "Chapter1"),
        Click("SongChoose", 320, "Canvas/ToPlay"),
    });
    for (int i = 0; i < 8; ++i)  // down the wheel to its last tile, the introduction
        events.push_back({{"frame", 150 + 10 * i}, {"inScene", "SongChoose"}, {"key", "DownArrow"}});
    r = Play({{"scene", "Start"}, {"frameRate", 120}, {"events", events}, {"until", {{"scene", "Playing"}}},
              {"maxFrames", 20000}},
             data);
    EXPECT_EQ(r.report.scene, "Playing");
    EXPECT_EQ(r.report.state["chosenSongID"], 22);
    EXPECT_EQ(r.report.state["choosedChart"], "Test/introduction");
    EXPECT_EQ(Prefs(data).Entry("Profile")["Unlocked"][22], 2);
}

TEST(LoopScenario, AutoPlayShowsTheResultsButWritesNothing) {
    const fs::path data = FreshData("loop-auto");
    Play(FirstRun(), data);
    // Auto play is a setting: the start-up load of every scene reads it from the settings file.
    json settings = json::parse(ReadText(data / "Settings.json"));
    settings["Auto"] = true;
    std::ofstream(data / "Settings.json") << settings.dump();
    const std::string before = ReadText(data / "prefs.json");

    json events = json::array({
        Click("Start", 30, "TouchToStart"),
        Click("Main", 60, "ToChapter"),
        Click("Chapter", 90, "Chapter1"),
        Click("SongChoose", 200, "Canvas/ToPlay"),
        Click("Score", 240, "Back"),
    });
    LoopRun r = Play({{"scene", "Start"}, {"frameRate", 120}, {"events", events},
                  {"until", {{"scene", "SongChoose"}, {"visit", 2}}}, {"maxFrames", 20000}},
                 data);
    EXPECT_EQ(r.report.scene, "SongChoose");
    EXPECT_EQ(r.report.judgments.size(), 4u) << "auto play hits every note";
    ASSERT_TRUE(r.report.lastMark.is_object());
    EXPECT_EQ(r.report.lastMark["scoreint"], 50'000'004);
    EXPECT_EQ(ReadText(data / "prefs.json"), before) << "no record, coin or unlock stored";
}

/// Taps that read the first plot's dialogue to its end, choosing its first option.
void ReadTheFirstDialogue(json& events) {
    // A tap every 2 s: each comes after its line is typed out. The second line moves on by
    // itself after 3 s (the tap at 480 finds it waiting), the seventh offers the choice.
    for (int frame : {240, 480, 840, 1080, 1320, 1560}) events.push_back(Click("Dialogue", frame, "TapArea"));
    events.push_back(Click("Dialogue", 1800, "Option [0]"));
    for (int frame : {2040, 2280}) events.push_back(Click("Dialogue", frame, "TapArea"));
}

TEST(LoopScenario, AStoryPlayerReadsTheDialoguePlaysItsChartAndComesBackToTheMapWithTheNextPlotOpen) {
    const fs::path data = FreshData("loop-story");
    Play(FirstRun(), data);

    json events = json::array({
        Click("Start", 30, "TouchToStart"),
        Click("Main", 60, "ToPlots"),
        Click("Plots", 30, "BootButton"),
        Click("Plots", 90, "Plotbutton [0]"),
        Click("Plots", 150, "PlotBootButton"),
        Click("Score", 240, "Back"),
        // Back on the map, which has opened by itself: look at it, close it, leave.
        Click("Plots", 480, "Back"),
        Click("Plots", 560, "Back"),
    });
    ReadTheFirstDialogue(events);
    HitTheLoopChart(events);
    json probes = json::array({
        {{"frame", 60}, {"inScene", "Dialogue"}, {"object", "Name"}},
        {{"frame", 300}, {"inScene", 3}, {"object", "Video"}},
        {{"frame", 420}, {"inScene", "Plots"}, {"object", "Plotbutton [1]/RedDot"}},
        {{"frame", 420}, {"inScene", "Plots"}, {"object", "Canvas/PlotChapter/ChapAnim/BootButton/Image"}},
        {{"frame", 420}, {"inScene", "Plots"}, {"object", "PlotMap"}},
    });
    LoopRun r = Play({{"scene", "Start"}, {"frameRate", 120}, {"events", events}, {"probes", probes},
                      {"until", {{"scene", "Main"}, {"visit", 2}}}, {"maxFrames", 40000}},
                     data);
    EXPECT_EQ(r.report.scene, "Main");
    EXPECT_TRUE(r.report.unfiredEvents.empty()) << r.json()["unfiredEvents"].dump();
    ASSERT_EQ(r.report.judgments.size(), 4u);
    for (const auto& j : r.report.judgments) EXPECT_EQ(j.judgment, "purePerfect") << j.noteID;
    EXPECT_EQ(r.report.state["choosedChart"], "Chapter1/Dawn");
    EXPECT_EQ(r.report.state["isPlotMode"], false) << "the way back to the main menu leaves story mode";

    const auto p = r.json()["probes"];
    ASSERT_EQ(p.size(), 5u) << p.dump();
    EXPECT_EQ(p[0]["text"], "");  // the title card is narration
    EXPECT_TRUE(p[1]["active"]) << "the first curtain plays its video";
    EXPECT_TRUE(p[2]["active"]) << "the plot opened by the result is marked";
    EXPECT_TRUE(p[3]["active"]) << "and so is the start button of its chapter";
    EXPECT_EQ(p[4]["alpha"], 1) << "the map reopened by itself";
    bool announced = false;
    const auto toasts = r.json()["toasts"];
    for (const auto& t : toasts) announced = announced || (t["scene"] == "Plots" && t["text"] == "解锁了新的剧情");
    EXPECT_TRUE(announced);

    const json profile = Prefs(data).Entry("Profile");
    EXPECT_EQ(profile["Plots"][0], 1);
    EXPECT_EQ(profile["Plots"][1], 1) << "plot 0's reward is stored";
    EXPECT_EQ(profile["Plots"][2], 0);
}

TEST(LoopScenario, ThePlayersNamedLokAndKezFindTheirHiddenPlotsOnce) {
    struct Case {
        const char* name;
        int plot;
        const char* node;  // its branch in the third chapter
        const char* title;
    };
    for (const Case& c : {Case{"Lok", 17, "Plotbutton [3]", "极光引擎"}, Case{"Kez", 19, "Plotbutton [5]", "零重力"}}) {
        SCOPED_TRACE(c.name);
        const fs::path data = FreshData(std::string("loop-") + c.name);
        Play(FirstRun(), data);
        json prefs = json::parse(ReadText(data / "prefs.json"));
        json profile = json::parse(prefs["Profile"].get<std::string>());
        profile["username"] = c.name;
        prefs["Profile"] = profile.dump();
        std::ofstream(data / "prefs.json") << prefs.dump();

        auto enter = [&data, &c] {
            json events = json::array({Click("Plots", 20, "Right"), Click("Plots", 40, "Right"), Click("Plots", 70, "BootButton")});
            json probes = json::array({{{"frame", 140}, {"inScene", "Plots"}, {"object", std::string(c.node) + "/RedDot"}},
                                       {{"frame", 140}, {"inScene", "Plots"}, {"object", std::string(c.node) + "/Text"}}});
            return Play({{"scene", "Plots"}, {"frameRate", 120}, {"events", events}, {"probes", probes}, {"until", {{"frames", 160}}}},
                        data);
        };
        LoopRun first = enter();
        const auto p = first.json()["probes"];
        ASSERT_EQ(p.size(), 2u);
        EXPECT_TRUE(p[0]["active"]) << "its node is marked";
        EXPECT_EQ(p[1]["text"], c.title);
        EXPECT_EQ(first.json()["toasts"].size(), 1u);
        EXPECT_EQ(Prefs(data).Entry("Profile")["Plots"][c.plot], 1);

        LoopRun again = enter();
        EXPECT_TRUE(again.json()["toasts"].empty()) << "announced once";
        EXPECT_FALSE(again.json()["probes"][0]["active"]);
    }
}

TEST(LoopScenario, APlayerRenamedLokOnTheMainMenuKeepsTheNameAndFindsLoksHiddenPlot) {
    const fs::path data = FreshData("loop-rename");
    Play(FirstRun(), data);
    json rename = json::array({Click("Main", 10, "Canvas/PlayerInfo/Username")});
    for (int i = 0; i < 8; ++i) rename.push_back({{"frame", 12 + 2 * i}, {"inScene", "Main"}, {"key", "Backspace"}});
    rename.push_back({{"frame", 30}, {"inScene", "Main"}, {"text", "Lok"}});
    rename.push_back({{"frame", 32}, {"inScene", "Main"}, {"key", "Return"}});
    const json probe = json::array({{{"frame", 40}, {"object", "Canvas/PlayerInfo/Username"}}});
    LoopRun named = Play({{"scene", "Main"}, {"frameRate", 120}, {"events", rename}, {"probes", probe}, {"until", {{"frames", 45}}}},
                         data);
    EXPECT_EQ(named.json()["probes"][0]["text"], "Lok");
    EXPECT_EQ(Prefs(data).Entry("Profile")["username"], "Lok") << "stored by the time the game ends";

    // The next start shows the name, and the story's name-based plot opens for it.
    LoopRun restarted = Play({{"scene", "Main"}, {"probes", json::array({{{"frame", 2}, {"object", "Canvas/PlayerInfo/Username"}}})},
                              {"until", {{"frames", 3}}}},
                             data);
    EXPECT_EQ(restarted.json()["probes"][0]["text"], "Lok");
    json events = json::array({Click("Plots", 20, "Right"), Click("Plots", 40, "Right"), Click("Plots", 70, "BootButton")});
    Play({{"scene", "Plots"}, {"frameRate", 120}, {"events", events}, {"until", {{"frames", 160}}}}, data);
    EXPECT_EQ(Prefs(data).Entry("Profile")["Plots"][17], 1);
}

}  // namespace
