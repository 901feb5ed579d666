// A save that fails (the disk is full, the folder cannot be written) loses nothing: what could
// not be written stays in memory, is written again at the next save and at every scene change,
// and the player is told until a save succeeds.

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "state/StateTestSupport.h"

namespace {

using namespace tovarin::testing;

bool NoticeShown(engine::Scene& scene) {
    for (auto* text : scene.FindObjectsOfType<engine::Text>())
        if (text->text().find("无法保存") != std::string::npos) return true;
    return false;
}

// A folder standing where a stored file belongs makes every write of that file fail.
void BlockFile(const fs::path& file) {
    fs::remove_all(file);
    fs::create_directories(file / "in-the-way");
}

TEST(SaveFailure, WhatCouldNotBeSavedIsKeptRetriedAndToldUntilASaveSucceeds) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    GameRun run(data);
    StaticThings& things = run.Boot();
    BlockFile(data / "prefs.json");
    BlockFile(data / "Settings.json");

    engine::LogCapture quiet;
    StaticThings::profile.coins = 120;
    StaticThings::speed = 150;
    things.SaveProfile();
    things.SaveSettings();
    run.engine().RunFrames(1);
    EXPECT_TRUE(NoticeShown(run.engine().activeScene())) << "the player is told at once";

    // The next scene tries again and fails again: the unsaved values are what it loads, not the
    // older ones on disk, and the player is told again.
    run.Boot("Other");
    run.engine().RunFrames(1);
    EXPECT_EQ(StaticThings::profile.coins, 120);
    EXPECT_EQ(StaticThings::speed, 150);
    EXPECT_TRUE(NoticeShown(run.engine().activeScene()));

    // Once writing works again, the next scene change saves everything and the notices stop.
    fs::remove_all(data / "prefs.json");
    fs::remove_all(data / "Settings.json");
    run.Boot();
    run.engine().RunFrames(1);
    EXPECT_FALSE(NoticeShown(run.engine().activeScene()));
    engine::PreferenceStore onDisk(data);
    EXPECT_EQ(StoredRecord<Profile>(onDisk, "Profile").coins, 120);
    EXPECT_EQ(engine::ParseRecord<Settings>(ReadText(data / "Settings.json"), "Settings.json")->Speed, 150);
}

}  // namespace
