// The selection screen through the scenario runner, on the build's own content and a fixture
// profile with every song open: a swipe on the wheel, a difficulty, the play button, and the
// play screen with the choice in the shared state and the wheel position in "Settings.json".

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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

json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str(), nullptr, false);
}

/// A fresh copy of the fixture data folder (the profile and records).
fs::path FixtureData(const std::string& name) {
    // Per process: test runs of several build trees may share the temporary folder.
    const fs::path data = fs::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::copy(fs::path(TOVARIN_TEST_FIXTURES) / "app" / "select-data", data, fs::copy_options::recursive);
    return data;
}

TEST(SelectionScenario, SwipeChooseUltraAndPlayReachesThePlayScreenWithTheChoiceStored) {
    auto scenario = LoadScenarioFile(std::string(TOVARIN_TEST_FIXTURES) + "/app/select-play.json");
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    ScenarioSetup setup;
    setup.dataFolder = FixtureData("select-play-data");
    setup.content.root = TOVARIN_CONTENT_DIR;
    ScenarioRunner runner(std::move(*scenario), setup);
    const ScenarioReport& report = runner.Run();
    ASSERT_EQ(report.stopped, "until") << report.message;
    EXPECT_TRUE(report.warnings.empty()) << report.ToJson()["warnings"].dump();
    EXPECT_EQ(report.scene, "Playing");
    // The transition takes 2.5 s (150 frames) from the click in frame 100.
    EXPECT_GE(report.frames, 100 + 150);
    EXPECT_LE(report.frames, 100 + 150 + 3);

    // Two sixths of the screen height of upward drag: two songs on, the third of chapter I.
    const json catalogue = ReadJson(fs::path(TOVARIN_CONTENT_DIR) / "ChapterList.json");
    ASSERT_FALSE(catalogue.is_discarded());
    const int songId = catalogue["Chapters"][0]["SongIDs"][2];
    const json& song = catalogue["SongInfos"][songId];
    const nlohmann::ordered_json& state = report.state;
    EXPECT_EQ(state["chosenSongID"], songId);
    EXPECT_EQ(state["choosedChart"].get<std::string>(), song["FilePath"].get<std::string>());
    EXPECT_EQ(state["difficulty"], 2);
    EXPECT_FLOAT_EQ(state["songLevel"].get<float>(), song["Diff"][2]["Fixed"].get<float>());
    EXPECT_EQ(state["chartDisplayName"].get<std::string>(), song["Name"].get<std::string>());
    EXPECT_EQ(state["ChosenMemory"][0], 2);

    const json settings = ReadJson(setup.dataFolder / "Settings.json");
    ASSERT_FALSE(settings.is_discarded()) << "no readable Settings.json";
    EXPECT_EQ(settings["EachSongID"][0], 2);
    EXPECT_EQ(settings["SongSelected"], song["FilePath"]);
    EXPECT_EQ(settings["Chart"], 2);
}

}  // namespace
