// Stored documents that cannot be read: the unreadable text is kept, that document starts
// over, the player is told once, and the other documents load as usual.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/ui/Text.h"
#include "state/FreshRecords.h"
#include "state/StateTestSupport.h"

namespace {

using namespace tovarin::testing;

// Settings is a file of its own, while Profile and Save are entries inside the preference store.
// The choice decides how the bad text is planted, how its copy is named and which values start
// over.
enum class Document { Settings, Profile, Save };

struct Corruption {
    const char* name;
    Document document;
    std::string text;     ///< what is stored instead of a readable document
    const char* notice;   ///< the toast
};

// This returns the text of every Text component, not just of toasts, so it equals the toasts only
// while the test scenes show no other text. The order is the one FindObjectsOfType gives, and one
// test below relies on it.
std::vector<std::string> ShownToasts(engine::Scene& scene) {
    std::vector<std::string> texts;
    for (auto* text : scene.FindObjectsOfType<engine::Text>()) texts.push_back(text->text());
    return texts;
}

TEST(StoredDocumentRecovery, AnUnreadableDocumentIsKeptAndStartsOverAlone) {
    const std::vector<Corruption> cases = {
        {"settings syntax", Document::Settings, "{\"Speed\": 120,", "设置文件无法读取，已保留备份并恢复默认设置"},
        {"settings over the size limit", Document::Settings, "{\"Speed\": 120, \"pad\": \"" + std::string(16 << 20, 'x') + "\"}",
         "设置文件无法读取，已保留备份并恢复默认设置"},
        {"settings not an object", Document::Settings, "[1, 2]", "设置文件无法读取，已保留备份并恢复默认设置"},
        {"profile syntax", Document::Profile, "{\"username\": \"Mira\", \"coins\": 12", "玩家资料无法读取，已保留备份并使用新的资料"},
        {"profile over the size limit", Document::Profile, "{\"coins\": 5, \"username\": \"" + std::string(16 << 20, 'x') + "\"}",
         "玩家资料无法读取，已保留备份并使用新的资料"},
        {"save syntax", Document::Save, "{\"Scores\": [{\"scores\": [", "成绩存档无法读取，已保留备份并使用新的存档"},
    };
    for (const Corruption& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const fs::path data = dir.path() / "data";
        {
            // The first run stores 77 coins and speed 130, which differ from the first-run 0 and
            // 80, so the checks below can tell a kept document from one that started over. The run
            // has to end before the damage is done, because its teardown flushes the preferences
            // and could overwrite the planted text.
            GameRun first(data);
            first.Boot();
            StaticThings::profile.coins = 77;
            StaticThings::speed = 130;
            first.Controller()->SaveProfile();
            first.Controller()->SaveSettings();
        }
        const char* prefix = c.document == Document::Settings ? "Settings.json.corrupt-"
                             : c.document == Document::Profile ? "Profile.corrupt-"
                                                                : "save.corrupt-";
        if (c.document == Document::Settings) {
            WriteText(data / "Settings.json", c.text);
        } else {
            // Going through the store keeps prefs.json itself valid, so a single entry is bad and
            // the other one must still load.
            engine::PreferenceStore prefs(data);
            prefs.SetString(c.document == Document::Profile ? "Profile" : "save", c.text);
            ASSERT_TRUE(prefs.Flush().ok());
        }

        GameRun run(data);
        run.Boot();
        EXPECT_TRUE(StaticThings::contentError.empty());

        const auto copies = FilesStartingWith(data, prefix);
        ASSERT_EQ(copies.size(), 1u) << "one copy of the unreadable text";
        // Comparing inside EXPECT_TRUE keeps texts of 16 MiB out of the failure message, which
        // EXPECT_EQ would print.
        EXPECT_TRUE(ReadText(copies[0]) == c.text) << "kept byte for byte";

        // That document starts over; the others are as stored.
        EXPECT_EQ(StaticThings::profile.coins, c.document == Document::Profile ? 0 : 77);
        EXPECT_EQ(StaticThings::speed, c.document == Document::Settings ? 80 : 130);
        EXPECT_EQ(StaticThings::save.Scores.size(), 216u);
        // The replacement is stored as well as used in memory; otherwise the next load would meet
        // the same bad text and set it aside again.
        EXPECT_TRUE(engine::ParseRecord<Settings>(ReadText(data / "Settings.json"), "Settings.json").ok());
        EXPECT_EQ(StoredRecord<Profile>(run.prefs(), "Profile").coins, StaticThings::profile.coins);
        EXPECT_EQ(StoredRecord<Save>(run.prefs(), "save").Scores.size(), 216u);

        // Told once, with a toast that closes by itself.
        EXPECT_EQ(ShownToasts(run.engine().activeScene()), std::vector<std::string>{c.notice});
        // These are 420 frames, seven seconds at the 60 frames a second the runtime aims for.
        run.engine().RunFrames(60 * 6 + 60);
        EXPECT_TRUE(ShownToasts(run.engine().activeScene()).empty());

        // The next load finds readable documents: no new copy, no toast.
        run.Boot("Other");
        EXPECT_EQ(FilesStartingWith(data, prefix).size(), 1u);
        EXPECT_TRUE(ShownToasts(run.engine().activeScene()).empty());
    }
}

TEST(StoredDocumentRecovery, AnUnreadablePreferenceFileIsToldOnce) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    { GameRun(data).Boot(); }
    // Here the preference file itself is cut off, so the profile and the scores are lost together.
    // The store sets the file aside when it opens, and a single toast speaks for both records.
    WriteText(data / "prefs.json", "{\"Profile\": ");
    engine::LogCapture quiet;
    GameRun run(data);
    run.Boot();
    EXPECT_EQ(FilesStartingWith(data, "prefs.json.corrupt-").size(), 1u) << "kept by the store";
    EXPECT_EQ(StaticThings::profile.username, "Username");
    EXPECT_EQ(ShownToasts(run.engine().activeScene()),
              std::vector<std::string>{"存档文件无法读取，已保留备份，玩家资料与成绩重新开始"});
    run.Boot("Other");
    EXPECT_TRUE(ShownToasts(run.engine().activeScene()).empty());
}

TEST(StoredDocumentRecovery, ASettingsFileThatCannotBeKeptAsideIsNotReplaced) {
    // A folder named "Settings.json" cannot be read; in a data folder whose path is so long
    // that no set-aside name fits, it can neither be moved aside nor copied.
    TempFolder dir;
    // Long paths are built from several folders because a single name may have at most 255 bytes
    // on common file systems. Each pass adds a slash and 199 characters while the result stays
    // under 4060.
    fs::path data = dir.path();
    while (data.string().size() + 200 < 4060) data /= std::string(199, 'd');
    // The last folder fills the path to exactly 4060 characters: from 3900, a slash and 159
    // letters are added.
    data /= std::string(4060 - data.string().size() - 1, 'e');
    fs::create_directories(data / "Settings.json");
    // The set-aside name adds 38 characters, and 4060 + 38 = 4098 passes the 4096-byte path limit
    // of Linux. "/Settings.json" adds 14, so the original is still reachable at 4074.
    ASSERT_GE(data.string().size() + std::string("/Settings.json.corrupt-20250101-000000").size(), 4096u);
    {
        engine::LogCapture log;  // the paths are long
        GameRun run(data);
        StaticThings& things = run.Boot();
        EXPECT_TRUE(log.Contains("using the default settings without replacing the file"));
        EXPECT_EQ(StaticThings::speed, 80) << "the defaults are used in memory";
        // A save asked for later must respect the failed load too, or it would replace the one
        // copy of what could not be read.
        things.SaveSettings();
        EXPECT_TRUE(fs::is_directory(data / "Settings.json")) << "and the unreadable file stays as it was";
    }
}

TEST(StoredDocumentRecovery, OnlyTheUnreadableFieldsOfADocumentStartOver) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    { GameRun(data).Boot(); }
    // Speed is the one bad field: 95.5 is a number but not a whole one. The document as a whole is
    // valid JSON.
    const std::string settings =
        R"({"SongSelected": "Test/first", "EachSongID": [2, 1], "Offset": 30, "Speed": 95.5, "NoteDistance": 600,
            "SE": false})";
    WriteText(data / "Settings.json", settings);
    {
        engine::PreferenceStore prefs(data);
        // "Unlocked" holds a string where a list belongs. The score entry below has a string for a
        // number, two lists deep.
        prefs.SetString("Profile", R"({"username": "Mira", "coins": 500, "Unlocked": "all", "Tags": ["New"]})");
        prefs.SetString("save", R"({"Scores": [{"scores": [{"score": 900000, "rank": 4.5}]},
                                               {"scores": [{"score": "high", "rank": 3.5}]}]})");
        ASSERT_TRUE(prefs.Flush().ok());
    }

    engine::LogCapture log;
    GameRun run(data);
    run.Boot();

    // The readable fields are kept; only the bad ones take their first-run value.
    EXPECT_EQ(StaticThings::choosedChart, "Test/first");
    EXPECT_EQ(StaticThings::ChosenMemory, (std::vector<int>{2, 1}));
    EXPECT_EQ(StaticThings::offset, 30);
    // The bad speed takes the first-run value 80; it is not cut down to 95.
    EXPECT_EQ(StaticThings::speed, 80);
    EXPECT_EQ(StaticThings::noteDistance, 600);
    EXPECT_FALSE(StaticThings::isSE);
    EXPECT_EQ(StaticThings::profile.username, "Mira");
    EXPECT_EQ(StaticThings::profile.coins, 500);
    EXPECT_EQ(StaticThings::profile.Unlocked, std::vector<int>(5, 0));
    EXPECT_EQ(StaticThings::profile.Tags, std::vector<std::string>{"New"});
    EXPECT_EQ(StaticThings::save.Scores[0].scores[0].score, 900000);
    EXPECT_EQ(StaticThings::save.Scores[1].scores[0].score, 0);
    // The rank next to the bad score survives, so recovery works on single fields inside nested
    // lists and does not drop the whole entry or list.
    EXPECT_FLOAT_EQ(StaticThings::save.Scores[1].scores[0].rank, 3.5f);

    // Each original is kept, the stored documents are readable again, and the notices name the fields.
    EXPECT_EQ(FilesStartingWith(data, "Settings.json.corrupt-").size(), 1u);
    EXPECT_EQ(FilesStartingWith(data, "Profile.corrupt-").size(), 1u);
    EXPECT_EQ(FilesStartingWith(data, "save.corrupt-").size(), 1u);
    EXPECT_EQ(engine::ParseRecord<Settings>(ReadText(data / "Settings.json"), "Settings.json")->Offset, 30);
    EXPECT_EQ(StoredRecord<Profile>(run.prefs(), "Profile").coins, 500);
    EXPECT_EQ(StoredRecord<Save>(run.prefs(), "save").Scores[0].scores[0].score, 900000);
    const auto toasts = ShownToasts(run.engine().activeScene());
    ASSERT_EQ(toasts.size(), 3u);
    // The toasts are checked by position: profile, settings, then scores. A load that reports in
    // another order fails here even if the texts are right.
    EXPECT_NE(toasts[0].find("Unlocked"), std::string::npos) << toasts[0];
    EXPECT_NE(toasts[1].find("Speed"), std::string::npos) << toasts[1];
    EXPECT_NE(toasts[2].find("Scores"), std::string::npos) << toasts[2];
    // The toast names the top-level field, while the log gives the full path down to the bad
    // value.
    EXPECT_TRUE(log.Contains("Scores[1].scores[0].score"));
}

TEST(StoredDocumentRecovery, StoredSettingsAreBroughtIntoTheirRangesWithoutRewritingTheFile) {
    struct Case {
        const char* document;
        int offset, shownotesoffset, speed, noteDistance;
        float backgroundLight, tempoLineLight;
        int chart;
    };
    // The first document lies below each range, the second above and the third inside. Offsets run
    // from -500 to 500, speed from 10 to 300, note distance from 100 to 2400, the lights from 0 to
    // 1 and the chart from 0 to 4. The speed 2147483647 still fits an int, so it parses and is
    // then limited to 300.
    const std::vector<Case> cases = {
        {R"({"Offset": -100000, "ShowNotesOffset": -9999, "Speed": 0, "NoteDistance": -5,
             "BackGroundLight": -0.5, "TempoLineLight": -2, "Chart": -1})",
         -500, -500, 10, 100, 0.0f, 0.0f, 0},
        {R"({"Offset": 1000000, "ShowNotesOffset": 501, "Speed": 2147483647, "NoteDistance": 99999,
             "BackGroundLight": 7, "TempoLineLight": 1.5, "Chart": 9})",
         500, 500, 300, 2400, 1.0f, 1.0f, 4},
        {R"({"Offset": -20, "ShowNotesOffset": 15, "Speed": 120, "NoteDistance": 400,
             "BackGroundLight": 0.3, "TempoLineLight": 0.6, "Chart": 2})",
         -20, 15, 120, 400, 0.3f, 0.6f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        TempFolder dir;
        const fs::path data = dir.path() / "data";
        WriteText(data / "Settings.json", c.document);
        GameRun run(data);
        StaticThings& things = run.Boot();
        EXPECT_EQ(StaticThings::offset, c.offset);
        EXPECT_EQ(StaticThings::shownotesoffset, c.shownotesoffset);
        EXPECT_EQ(StaticThings::speed, c.speed);
        EXPECT_EQ(StaticThings::noteDistance, c.noteDistance);
        EXPECT_FLOAT_EQ(StaticThings::backgroundLight, c.backgroundLight);
        EXPECT_FLOAT_EQ(StaticThings::tempoLineLight, c.tempoLineLight);
        EXPECT_EQ(ReadSettingsChart(), c.chart) << "the difficulty the selection screen opens";
        EXPECT_EQ(ReadText(data / "Settings.json"), c.document) << "the load does not rewrite the file";
        // A value out of range is corrected silently: it does not count as an unreadable document,
        // so there is no toast.
        EXPECT_TRUE(ShownToasts(run.engine().activeScene()).empty());
        things.SaveSettings();
        // The limited value reaches the file with the first save, so -100000 on disk becomes -500
        // here and not during the load.
        EXPECT_EQ(engine::ParseRecord<Settings>(ReadText(data / "Settings.json"), "Settings.json")->Offset, c.offset);
    }
}

TEST(StoredDocumentRecovery, TemporaryFilesOfAKilledLastResultWriterAreSwept) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    // The child exits at once and is waited for, which gives an id that no running process holds.
    // A temporary file named after it therefore looks like the leftover of a dead writer.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const fs::path stray = data / (".LastMark.json.tmp." + std::to_string(child) + ".0");
    // The text stops in the middle of the object, like a write cut short. It has to be in place
    // before the run starts, since the sweep happens during start-up.
    WriteText(stray, "{\"scoreint\": 12");
    WriteText(data / "LastMark.json", "{\"scoreint\": 7}");
    GameRun run(data);
    run.Boot();
    EXPECT_FALSE(fs::exists(stray));
    // The sweep takes the temporary file alone; the finished document next to it stays as it was.
    EXPECT_EQ(ReadText(data / "LastMark.json"), "{\"scoreint\": 7}");
}

TEST(StoredDocumentRecovery, ARunawaySaveFileIsNotReadAtEverySceneChange) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    // The document is valid JSON and its score list is empty, so its length is the reason to
    // ignore it.
    WriteText(data / "save.json", "{\"Scores\": [], \"pad\": \"" + std::string(16 << 20, 'x') + "\"}");
    engine::LogCapture log;
    GameRun run(data);
    run.Boot();
    EXPECT_TRUE(log.Contains("save.json is ignored")) << "the file only ever holds an empty record";
    EXPECT_TRUE(log.Contains("more than a stored document may"));
    // The scores come from the "save" entry of the preferences, so ignoring this file still leaves
    // a full record.
    EXPECT_EQ(StaticThings::save.Scores.size(), 216u);
}

}  // namespace
