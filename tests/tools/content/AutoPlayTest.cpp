// The game plays the generated charts: in auto play every note of a chart is built, judged and
// hit, with the song's music, on the headless play screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "ContentFiles.h"

using namespace contenttest;

namespace {

struct Case {
    const char* folder;
    int difficulty;
};

class AutoPlay : public ::testing::TestWithParam<Case> {};

// Counts the notes straight from the chart file, plays the chart in a separate run of the program,
// and compares that run's report with the count.
TEST_P(AutoPlay, EveryNoteIsHit) {
    const Case c = GetParam();
    const Json chart = ReadJson(std::string("Charts/") + c.folder + "/" + kDifficultyFiles[c.difficulty]);
    std::size_t notes = 0;
    double end = 0;
    for (const auto& t : chart["charts"])
        for (const char* list : {"notesLeft", "notesRight", "notesDown", "trNotes"})
            for (const auto& n : t[list]) {
                ++notes;
                // The latest moment at which a note or hold ends. Both fields are read for each
                // note whatever its kind, so taps need a holdTime as well.
                end = std::max(end, n["hitTime"].get<double>() + n["holdTime"].get<double>());
            }
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tovarin-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(c.difficulty));
    // Two cases share difficulty 4 and so the same folder name within one process; clearing it
    // keeps an older report from being read as this run's.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Json scenario;
    scenario["scene"] = "Playing";
    scenario["frameRate"] = 120;
    scenario["state"] = {{"choosedChart", c.folder}, {"difficulty", c.difficulty}, {"speed", 100}, {"isAutoPlay", true}};
    // Leaves 1.5 s after the last note for its judgment: an end of 60000.7 ms stops the run at
    // 61500.
    scenario["until"] = {{"at", static_cast<int>(end) + 1500}};
    std::ofstream(dir / "scenario.json") << scenario.dump();
    const std::string cmd = std::string("'") + TOVARIN_PROGRAM + "' --headless --scenario '" + (dir / "scenario.json").string() +
                            "' --report '" + (dir / "report.json").string() + "' --data '" + (dir / "data").string() + "' > /dev/null 2>&1";
    // Not an ASSERT, so that the folder is still removed when the program fails.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(dir / "report.json");
    // Parsing without exceptions turns a missing or broken report into a discarded value, which is
    // tested only after the cleanup.
    const Json report = Json::parse(in, nullptr, false);
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["totalNotes"].get<std::size_t>(), notes);
    EXPECT_EQ(report["judgments"].size(), notes);
    EXPECT_EQ(report["stats"]["miss"], 0);
    EXPECT_EQ(report["stats"]["bad"], 0);
    // A combo as long as the note count means that no note broke it.
    EXPECT_EQ(report["stats"]["maxCombo"].get<std::size_t>(), notes);
}

// The tutorial, a swung song, a waltz, tempo changes, and two hardest charts with a second
// triangle (one that may not be paused).
INSTANTIATE_TEST_SUITE_P(Charts, AutoPlay,
                         ::testing::Values(Case{"Test/introduction", 0}, Case{"Chapter1/RainAlley", 1}, Case{"Chapter1/ClockworkWaltz", 2},
                                           Case{"Chapter2/DeepSeaSignal", 3}, Case{"Chapter1/CircuitHeart", 4},
                                           Case{"Chapter3/FinalTriangle", 4}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // slash is replaced: "Chapter2/DeepSeaSignal" becomes
                             // "Chapter2_DeepSeaSignal", followed by the difficulty's file name.
                             std::string name = info.param.folder;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name + "_" + kDifficultyFiles[info.param.difficulty];
                         });

}  // namespace
