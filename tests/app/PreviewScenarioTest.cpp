// A scenario that names only a chart and a difficulty shows the play screen as the game would:
// the song's title and level come from the catalogue, and every setting it leaves out from the
// player's stored settings, or their first-run values in a fresh data folder (the play screen
// runs no start-up load of its own).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Scenario.h"
#include "app/ScenarioRunner.h"
#include "support/UiProbe.h"

using namespace tovarin::app;
namespace fs = std::filesystem;

namespace {

nlohmann::json Catalogue() {
    std::ifstream in(fs::path(TOVARIN_CONTENT_DIR) / "ChapterList.json");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

nlohmann::ordered_json RunState(const std::string& state, const fs::path& data) {
    auto scenario = ParseScenario(R"({"scene": "Playing", "state": )" + state + R"(, "until": {"frames": 2}})", "preview");
    EXPECT_TRUE(scenario.ok()) << scenario.error();
    if (!scenario.ok()) return {};
    ScenarioSetup setup;
    setup.dataFolder = data;
    setup.content.root = TOVARIN_CONTENT_DIR;
    ScenarioRunner runner(std::move(*scenario), setup);
    const ScenarioReport& report = runner.Run();
    EXPECT_EQ(report.stopped, "until") << report.message;
    return report.state;
}

TEST(PreviewScenario, AChartAndADifficultyAloneGetTheSongsTitleLevelAndTheStoredSettings) {
    const nlohmann::json catalogue = Catalogue();
    const nlohmann::json& song = catalogue["SongInfos"][2];
    const std::string folder = song["FilePath"];

    const fs::path data = testsupport::FreshTestFolder("tovarin-preview");
    std::ofstream(data / "Settings.json") << R"({"BackGroundLight": 0.35, "NoteDistance": 700, "TempoLineLight": 0.8,
                                                "Speed": 120, "ShowAccuracy": false})";
    auto state = RunState(R"({"choosedChart": ")" + folder + R"(", "difficulty": 2, "speed": 90})", data);
    EXPECT_EQ(state["chartDisplayName"].get<std::string>(), song["Name"].get<std::string>());
    EXPECT_FLOAT_EQ(state["songLevel"].get<float>(), song["Diff"][2]["Fixed"].get<float>());
    EXPECT_FLOAT_EQ(state["backgroundLight"].get<float>(), 0.35f);
    EXPECT_EQ(state["noteDistance"], 700);
    EXPECT_FLOAT_EQ(state["tempoLineLight"].get<float>(), 0.8f);
    EXPECT_EQ(state["showAccuracy"], false);
    EXPECT_EQ(state["speed"], 90) << "what the scenario gives overrides the stored value";

    // Without settings, the first-run values (notes shown ahead of their time, the tempo lines
    // lit); what the scenario names is kept.
    const fs::path fresh = testsupport::FreshTestFolder("tovarin-preview");
    state = RunState(R"({"choosedChart": ")" + folder + R"(", "difficulty": 1, "chartDisplayName": "Mine", "songLevel": 1.5})", fresh);
    EXPECT_EQ(state["chartDisplayName"].get<std::string>(), "Mine");
    EXPECT_FLOAT_EQ(state["songLevel"].get<float>(), 1.5f);
    EXPECT_FLOAT_EQ(state["backgroundLight"].get<float>(), 0.2f);
    EXPECT_EQ(state["noteDistance"], 400);
    EXPECT_FLOAT_EQ(state["tempoLineLight"].get<float>(), 0.5f);
    EXPECT_EQ(state["speed"], 80);
    fs::remove_all(data);
    fs::remove_all(fresh);
}

}  // namespace
