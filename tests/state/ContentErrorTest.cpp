// A packaged table the start-up load needs that is missing or malformed stops the load with a
// message naming the table, and nothing of the player's is written.

#include <gtest/gtest.h>

#include "state/StateTestSupport.h"

namespace {

using namespace tovarin::testing;

struct BrokenTable {
    const char* name;
    const char* file;      ///< written into the overlay, over the fixture's table
    const char* text;      ///< nullptr: the table is hidden by an empty overlay file of another name
    const char* table;     ///< named in the message
    const char* reason;    ///< also in the message
};

TEST(ContentError, AMissingOrMalformedTableStopsTheLoadAndNamesIt) {
    const std::vector<BrokenTable> cases = {
        {"languages syntax", "Languages.json", "{\"Languages\": [", "\"Languages\"", "line 1"},
        {"languages wrong type", "Languages.json", "{\"Languages\": {}}", "\"Languages\"", "expected an array"},
        {"catalogue syntax", "ChapterList.json", "{", "\"ChapterList\"", "cannot be read"},
        {"catalogue song id", "ChapterList.json",
         "{\"ChapterNum\": 1, \"Chapters\": [{\"SongIDs\": [0, 9]}], \"SongInfos\": [{}]}", "\"ChapterList\"",
         "Chapters[0].SongIDs[1]: 9 is not a song"},
        {"catalogue chapter count", "ChapterList.json", "{\"ChapterNum\": 3, \"Chapters\": []}", "\"ChapterList\"",
         "ChapterNum"},
        {"plots syntax", "Languages/zh_hans/Plots/PlotInfo.json", "{\"Plots\": [}",
         "\"Languages/zh_hans/Plots/PlotInfo\"", "cannot be read"},
        {"plots reference", "Languages/zh_hans/Plots/PlotInfo.json",
         "{\"Chapters\": [{\"Branches\": [{\"id\": 4, \"Position\": [0, 0]}]}], \"Plots\": [{\"SongID\": 0}]}",
         "\"Languages/zh_hans/Plots/PlotInfo\"", "Chapters[0].Branches[0].id: 4 is not a plot number"},
    };
    for (const BrokenTable& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const fs::path data = dir.path() / "data";
        { GameRun(data).Boot(); }  // a player with stored records
        const std::string storedPrefs = ReadText(data / "prefs.json");
        const std::string storedSettings = ReadText(data / "Settings.json");
        WriteText(dir.path() / "overlay" / c.file, c.text);

        {
            engine::LogCapture log;
            GameRun run(data, dir.path() / "overlay");
            StaticThings& things = run.Boot();
            const std::string& error = StaticThings::contentError;
            EXPECT_NE(error.find(c.table), std::string::npos) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_TRUE(log.Contains(error));
            // The storing operations refuse while the load is stopped.
            StaticThings::profile.coins = 999;
            things.SaveProfile();
            things.SaveSettings();
            things.AddTag("X");
        }
        EXPECT_EQ(ReadText(data / "Settings.json"), storedSettings);
        EXPECT_EQ(ReadText(data / "prefs.json"), storedPrefs) << "profile and save untouched";
    }
}

TEST(ContentError, AMissingTableIsNamed) {
    // A content root without the catalogue.
    TempFolder dir;
    engine::RuntimeOptions o;
    o.backend = std::make_unique<engine::HeadlessBackend>();
    o.dataFolder = dir.path() / "data";
    o.content.root = dir.path() / "content";
    WriteText(dir.path() / "content" / "Languages.json", "{\"Languages\": []}");
    tovarin::ResetGameStatics();
    {
        engine::Runtime rt(std::move(o));
        rt.engine().scenes().Register("Boot", [](engine::Scene& scene) { tovarin::scenes::AddGameController(scene); });
        ASSERT_TRUE(rt.engine().scenes().LoadNow("Boot"));
        EXPECT_EQ(StaticThings::contentError, "packaged table \"ChapterList\" is missing");
        EXPECT_FALSE(rt.prefs().HasKey("Profile")) << "nothing is stored";
        EXPECT_FALSE(tovarin::testing::fs::exists(dir.path() / "data" / "Settings.json"));
    }
    tovarin::ResetGameStatics();
}

}  // namespace
