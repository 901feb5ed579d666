// Stored documents that cannot be read: the unreadable text is kept, that document starts
// over, the player is told once, and the other documents load as usual.

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "state/StateTestSupport.h"

namespace {

using namespace tovarin::testing;

enum class Document { Settings, Profile, Save };

struct Corruption {
    const char* name;
    Document document;
    std::string text;     ///< what is stored instead of a readable document
    const char* notice;   ///< the toast
};

std::vector<std::string> ShownToasts(engine::Scene& scene) {
    std::vector<std::string> texts;
    for (auto* text : scene.FindObjectsOfType<engine::Text>()) texts.push_back(text->text());
    return texts;
}

TEST(StoredDocumentRecovery, AnUnreadableDocumentIsKeptAndStartsOverAlone) {
    const std::vector<Corruption> cases = {
        {"settings syntax", Document::Settings, "{\"Speed\": 120,", "设置文件无法读取，已保留备份并恢复默认设置"},
        {"settings wrong type", Document::Settings, "{\"Speed\": \"fast\"}", "设置文件无法读取，已保留备份并恢复默认设置"},
        {"settings not an object", Document::Settings, "[1, 2]", "设置文件无法读取，已保留备份并恢复默认设置"},
        {"profile syntax", Document::Profile, "{\"username\": \"Mira\", \"coins\": 12", "玩家资料无法读取，已保留备份并使用新的资料"},
        {"profile wrong type", Document::Profile, "{\"coins\": [1]}", "玩家资料无法读取，已保留备份并使用新的资料"},
        {"save syntax", Document::Save, "{\"Scores\": [{\"scores\": [", "成绩存档无法读取，已保留备份并使用新的存档"},
        {"save wrong type", Document::Save, "{\"Scores\": 5}", "成绩存档无法读取，已保留备份并使用新的存档"},
    };
    for (const Corruption& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const fs::path data = dir.path() / "data";
        {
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
            engine::PreferenceStore prefs(data);
            prefs.SetString(c.document == Document::Profile ? "Profile" : "save", c.text);
            ASSERT_TRUE(prefs.Flush().ok());
        }

        GameRun run(data);
        run.Boot();
        EXPECT_TRUE(StaticThings::contentError.empty());

        const auto copies = FilesStartingWith(data, prefix);
        ASSERT_EQ(copies.size(), 1u) << "one copy of the unreadable text";
        EXPECT_EQ(ReadText(copies[0]), c.text) << "kept byte for byte";

        // That document starts over; the others are as stored.
        EXPECT_EQ(StaticThings::profile.coins, c.document == Document::Profile ? 0 : 77);
        EXPECT_EQ(StaticThings::speed, c.document == Document::Settings ? 80 : 130);
        EXPECT_EQ(StaticThings::save.Scores.size(), 216u);
        EXPECT_TRUE(engine::ParseRecord<Settings>(ReadText(data / "Settings.json"), "Settings.json").ok());
        EXPECT_EQ(StoredRecord<Profile>(run.prefs(), "Profile").coins, StaticThings::profile.coins);
        EXPECT_EQ(StoredRecord<Save>(run.prefs(), "save").Scores.size(), 216u);

        // Told once, with a toast that closes by itself.
        EXPECT_EQ(ShownToasts(run.engine().activeScene()), std::vector<std::string>{c.notice});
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
    fs::path data = dir.path();
    while (data.string().size() + 200 < 4060) data /= std::string(199, 'd');
    data /= std::string(4060 - data.string().size() - 1, 'e');
    fs::create_directories(data / "Settings.json");
    ASSERT_GE(data.string().size() + std::string("/Settings.json.corrupt-20250101-000000").size(), 4096u);
    {
        engine::LogCapture log;  // the paths are long
        GameRun run(data);
        StaticThings& things = run.Boot();
        EXPECT_TRUE(log.Contains("using the default settings without replacing the file"));
        EXPECT_EQ(StaticThings::speed, 80) << "the defaults are used in memory";
        things.SaveSettings();
        EXPECT_TRUE(fs::is_directory(data / "Settings.json")) << "and the unreadable file stays as it was";
    }
}

}  // namespace
