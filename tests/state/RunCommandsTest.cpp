/*
 * Feeds command strings to StaticThings::RunCommands and checks that an operation runs only if the
 * target component lists that name in its own CommandTable. A counting component covers how the
 * name is cut from the string, then a booted StaticThings shows the effect of its own commands in
 * the stored profile and settings.
 */
#include <gtest/gtest.h>

#include "state/StateTestSupport.h"

namespace {

using namespace tovarin::testing;

struct Counter : engine::Component, CommandTarget {
    int reset = 0;
    int other = 0;
    Counter() {
        // The lambda captures this object, so the table belongs to this instance and must not be
        // used after it is gone.
        commands.Add("Reset", [this] { ++reset; });
    }
    // Public, but not offered to commands: unreachable through RunCommands.
    void Other() { ++other; }
    const CommandTable& Commands() const override { return commands; }
    CommandTable commands;
};

// A component that is no CommandTarget, so there is no table to look in.
struct Plain : engine::Component {};

TEST(RunCommands, RunsOnlyWhatTheTargetOffersByItsFirstWord) {
    engine::Scene scene;
    auto& counter = scene.CreateGameObject("c").AddComponent<Counter>();
    auto& plain = scene.CreateGameObject("p").AddComponent<Plain>();
    // The name ends at the first space and its case counts. "Reset  twice" still yields "Reset", "
    // Reset" yields an empty name, and "Reset\tx" stays one word because a tab does not split.
    const std::vector<std::pair<std::string, int>> cases = {
        {"Reset", 1},         {"Reset now", 1}, {"Reset  twice", 1}, {"Other", 0},      {"reset", 0},
        {" Reset", 0},        {"", 0},          {"Reset\tx", 0},     {"ResetX", 0},
    };
    for (const auto& [cmd, runs] : cases) {
        counter.reset = 0;
        StaticThings::RunCommands(cmd, &counter);
        EXPECT_EQ(counter.reset, runs) << '"' << cmd << '"';
    }
    EXPECT_EQ(counter.other, 0);
    StaticThings::RunCommands("Reset", &plain);     // offers nothing
    StaticThings::RunCommands("Reset", nullptr);    // no target
    StaticThings::RunCommands("Reset", &counter.gameObject());  // the object, not the component
    // The last row of the table ran nothing, so the count was 0 before the three calls above.
    EXPECT_EQ(counter.reset, 0);
}

TEST(RunCommands, StaticThingsOffersItsStoringOperations) {
    TempFolder dir;
    GameRun run(dir.path() / "data");
    StaticThings& things = run.Boot();
    StaticThings::profile.coins = 41;
    StaticThings::speed = 95;
    StaticThings::RunCommands("SaveProfile please", &things);
    StaticThings::RunCommands("SaveSettings", &things);
    EXPECT_EQ(StoredRecord<Profile>(run.prefs(), "Profile").coins, 41);
    EXPECT_NE(ReadText(dir.path() / "data" / "Settings.json").find("\"Speed\":95"), std::string::npos);
    StaticThings::RunCommands("AddTag New", &things);  // takes an argument: not offered
    EXPECT_TRUE(StaticThings::profile.Tags.empty());
}

}  // namespace
