/*
 * Checks the command line parser through the two things it returns, the options and an error text
 * that is empty on success. Accepted lines are compared field by field, while rejected ones only
 * have to mention a telling fragment, which leaves the rest of the wording free.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using tovarin::app::ParseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
    auto r = ParseCommandLine({"--headless", "--scene", "Playing", "--frames", "240", "--frame-rate", "120",
                               "--screen", "1080x2340", "--data", "d", "--content", "c", "--content-overlay", "o1",
                               "--content-overlay", "o2"});
    // Stops here on a parse error, because the option checks below would then only add noise.
    ASSERT_EQ(r.error, "");
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "Playing");
    EXPECT_EQ(o.frames, 240);
    EXPECT_EQ(o.frameRate, 120);
    EXPECT_EQ(o.screenWidth, 1080);
    EXPECT_EQ(o.screenHeight, 2340);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.contentDir, "c");
    // The repeated option accumulates, in the order given, instead of the last one winning.
    EXPECT_EQ(o.contentOverlays, (std::vector<std::string>{"o1", "o2"}));
}

TEST(CommandLine, ReadsAScenarioAndItsReport) {
    auto r = ParseCommandLine({"--headless", "--scenario", "s.json", "--report", "r.json", "--data", "d"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.scenario, "s.json");
    EXPECT_EQ(r.options.report, "r.json");
}

// The table covers malformed or out-of-range values, a missing value, an unknown option, and
// options that are valid alone but clash or need another one.
TEST(CommandLine, BadInputNamesTheOptionAndTheValue) {
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    } cases[] = {
        {{"--frames", "ten"}, "\"ten\""},
        {{"--frames", "-1"}, "--frames"},
        {{"--frame-rate", "0"}, "--frame-rate"},
        {{"--screen", "1280*720"}, "\"1280*720\""},
        {{"--screen", "0x720"}, "--screen"},
        {{"--data"}, "--data needs a value"},
        {{"--fast"}, "unknown option \"--fast\""},
        {{"--headless", "--report", "r.json"}, "--report needs --scenario"},
        {{"--replay", "a.replay", "--scenario", "s.json"}, "do not go together"},
        {{"--replay", "a.replay", "--frames", "3"}, "leave out --frames"},
        {{"--headless", "--scenario", "s.json", "--frames", "3"}, "do not go together"},
        {{"--headless", "--scenario", "s.json", "--scene", "Empty"}, "do not go together"},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        // The full error is printed on failure, which also shows which row failed.
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}
