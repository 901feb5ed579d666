/*
 * Runs the start-up load on temporary data folders and compares the shared statics with the
 * documents on disk. A test stores its documents first, then builds a GameRun, which resets the
 * statics, and calls Boot, which loads a scene whose GameController does the load. Settings live
 * in their own file, while the profile and the scores are entries of the preference store, so text
 * put there through a separate store has to be flushed before the run opens the folder. Some tests
 * call the normalising functions directly and need no runtime.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/storage/SetAside.h"
#include "state/FreshRecords.h"
#include "state/StateTestSupport.h"
#include "state/StoredRecords.h"

namespace {

using namespace tovarin::testing;

// A parse failure is recorded without ending the test, and the default Settings come back so that
// the caller never dereferences an empty result.
Settings StoredSettings(const fs::path& data) {
    auto parsed = engine::ParseRecord<Settings>(ReadText(data / "Settings.json"), "Settings.json");
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    return parsed.ok() ? *parsed : Settings{};
}

TEST(StartupLoad, FirstRunCreatesEveryRecord) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    {
        GameRun run(data);
        run.Boot();
        EXPECT_TRUE(StaticThings::contentError.empty()) << StaticThings::contentError;
        ASSERT_NE(run.Controller()->Tips, nullptr) << "the toast template loads from \"Notes/Tips\"";

        const Settings s = StoredSettings(data);
        EXPECT_EQ(s.Speed, 80);
        EXPECT_FLOAT_EQ(s.BackGroundLight, 0.2f);
        EXPECT_FLOAT_EQ(s.TempoLineLight, 0.5f);
        EXPECT_EQ(s.NoteDistance, 400);
        EXPECT_TRUE(s.SE);
        EXPECT_FALSE(s.Auto);
        EXPECT_FALSE(s.ADNS);
        EXPECT_EQ(s.Chart, 0);
        EXPECT_EQ(s.EachSongID, (std::vector<int>{0, 0})) << "one 0 per song chapter";
        EXPECT_TRUE(s.EachPlotID.empty());
        EXPECT_EQ(run.Controller()->SettingsText, ReadText(data / "Settings.json"));

        // The shared state follows the file.
        EXPECT_EQ(StaticThings::speed, 80);
        EXPECT_EQ(StaticThings::noteDistance, 400);
        EXPECT_TRUE(StaticThings::isSE);
        EXPECT_FLOAT_EQ(StaticThings::backgroundLight, 0.2f);
        EXPECT_EQ(StaticThings::ChosenMemory, (std::vector<int>{0, 0}));
        // EachPlotID is still empty in the file, so these zeros are filled in by the load, in
        // memory, from the branch count of the remembered story chapter.
        EXPECT_EQ(StaticThings::ChosenPlotMemo, (std::vector<int>{0, 0, 0})) << "story chapter 0 has 3 branches";
        EXPECT_EQ(StaticThings::language.Languages.size(), 1u);
        EXPECT_EQ(StaticThings::ChapterList.SongInfos.size(), 5u);
        EXPECT_EQ(StaticThings::PlotList.Plots.size(), 5u);

        const Profile p = StoredRecord<Profile>(run.prefs(), "Profile");
        EXPECT_EQ(p.username, "Username");
        EXPECT_EQ(p.coins, 0);
        EXPECT_EQ(p.Language, "zh_hans");
        EXPECT_EQ(p.Introduction, tovarin::kFirstRunIntroduction);
        EXPECT_EQ(p.Unlocked, (std::vector<int>{0, 0, 0, 0, 0}));
        // The first plot starts at 1 and the others at 0. The length follows the five plots of the
        // fixture catalogue.
        EXPECT_EQ(p.Plots, (std::vector<int>{1, 0, 0, 0, 0}));
        EXPECT_TRUE(p.Tags.empty());
        EXPECT_EQ(StaticThings::profile.Plots, p.Plots);

        const Save save = StoredRecord<Save>(run.prefs(), "save");
        // The catalogue has five songs, yet the record has 216 entries: that number is a minimum
        // size, and a larger catalogue raises it.
        ASSERT_EQ(save.Scores.size(), 216u);
        for (const SongSave& entry : save.Scores) ASSERT_EQ(entry.scores.size(), 4u);
        EXPECT_EQ(StaticThings::save.Scores.size(), 216u);

        // "save.json" holds an empty record; the profile is on disk (SaveProfile flushes).
        EXPECT_EQ(ReadText(data / "save.json"), engine::ToJson(Save{}));
        // The run is still alive here, so the flush at its teardown cannot be what put the name on
        // disk.
        EXPECT_NE(ReadText(data / "prefs.json").find("Username"), std::string::npos);
    }
}

TEST(StartupLoad, ReturningRunReadsAndNormalisesTheStoredRecords) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    { GameRun(data).Boot(); }

    // What a player of an older version might have stored.
    Profile stored = tovarin::FirstRunProfile(5);
    stored.username = "Mira";
    stored.coins = 120;
    stored.Unlocked = {2, 3, 0, 4, 2, 2, 2};  // longer than the catalogue: reset
    stored.Plots = {1, 1};                     // shorter: kept, padded
    stored.Tags = {"New"};
    Save scores;
    // 200 entries fall short of the 216 the load wants, and entries 0 and 1 get uneven score
    // counts below, so one record covers adding entries, padding a short one and keeping a long
    // one.
    scores.Scores.resize(200);
    for (SongSave& entry : scores.Scores) entry.scores.resize(3);
    scores.Scores[0].scores.resize(1);
    scores.Scores[1].scores.resize(5);
    scores.Scores[7].scores[2].score = 48'000'001;
    Settings settings = tovarin::FirstRunSettings(2);
    settings.Speed = 120;
    settings.Offset = -35;
    settings.EachSongID = {2, 1};
    settings.EachChapterID = 1;
    settings.EachPlotID = {4, 5};
    settings.SongSelected = "Test/fourth";
    settings.Auto = true;
    {
        // The store exists just for this block and is flushed in it, so the run below opens the
        // folder with both records already on disk.
        engine::PreferenceStore prefs(data);
        prefs.SetString("Profile", engine::ToJson(stored));
        prefs.SetString("save", engine::ToJson(scores));
        ASSERT_TRUE(prefs.Flush().ok());
    }
    WriteText(data / "Settings.json", engine::ToJson(settings));

    GameRun run(data);
    StaticThings& things = run.Boot();
    EXPECT_EQ(StaticThings::profile.username, "Mira");
    EXPECT_EQ(StaticThings::profile.coins, 120);
    EXPECT_EQ(StaticThings::profile.Unlocked, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(StaticThings::profile.Plots, (std::vector<int>{1, 1, 0, 0, 0}));
    EXPECT_EQ(StaticThings::profile.Tags, std::vector<std::string>{"New"});
    // The corrected profile is also written back, so the stored list and the one in memory agree.
    EXPECT_EQ(StoredRecord<Profile>(run.prefs(), "Profile").Unlocked, StaticThings::profile.Unlocked);

    const Save& save = StaticThings::save;
    ASSERT_EQ(save.Scores.size(), 216u);
    EXPECT_EQ(save.Scores[0].scores.size(), 3u) << "a stored entry with 1 score is padded to 3";
    EXPECT_EQ(save.Scores[1].scores.size(), 5u) << "one with 5 keeps 5";
    for (std::size_t i = 2; i < 200; ++i) EXPECT_EQ(save.Scores[i].scores.size(), 3u) << i;
    // The 16 added entries get four scores, as in a first run, while stored entries with three are
    // not widened to four.
    for (std::size_t i = 200; i < 216; ++i) EXPECT_EQ(save.Scores[i].scores.size(), 4u) << i;
    EXPECT_EQ(save.Scores[7].scores[2].score, 48'000'001);
    EXPECT_EQ(StoredRecord<Save>(run.prefs(), "save").Scores.size(), 216u);

    EXPECT_EQ(StaticThings::speed, 120);
    EXPECT_EQ(StaticThings::offset, -35);
    EXPECT_TRUE(StaticThings::isAutoPlay);
    EXPECT_EQ(StaticThings::choosedChart, "Test/fourth");
    EXPECT_EQ(StaticThings::ChosenMemory, (std::vector<int>{2, 1}));
    EXPECT_EQ(StaticThings::ChosenChapterMemo, 1);
    // The two stored branches fit the two of story chapter 1, so nothing is padded here.
    EXPECT_EQ(StaticThings::ChosenPlotMemo, (std::vector<int>{4, 5})) << "story chapter 1 has 2 branches";

    // The remembered difficulty is stored at most as ULTRA.
    for (const auto& [difficulty, chart] : std::vector<std::pair<int, int>>{{4, 2}, {3, 2}, {2, 2}, {1, 1}, {0, 0}}) {
        // SaveSettings takes its values from the statics, so setting the static is enough to
        // change what is stored. Difficulties 4 and 3 are both stored as 2, while the static
        // itself can hold the higher value.
        StaticThings::difficulty = difficulty;
        things.SaveSettings();
        EXPECT_EQ(StoredSettings(data).Chart, chart) << "difficulty " << difficulty;
    }
    // The five saves above carried the loaded speed along. A save writes the whole document, so a
    // static that was not loaded would overwrite its stored value.
    EXPECT_EQ(StoredSettings(data).Speed, 120);

    // Another scene with a GameController runs the load again and refreshes the stored values.
    StaticThings::speed = 7;
    // The 7 was set without a call to SaveSettings, so the load replaces it with the 120 from the
    // file. A change that has to outlive a scene change must be saved first.
    run.Boot("Other");
    EXPECT_EQ(StaticThings::speed, 120);
}

TEST(StartupLoad, ARememberedStoryChapterOutsideTheCatalogueFallsBackToChapterZero) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    // 2 is just past the last story chapter, -1 lies below the first, and 1000 is far outside.
    for (int chapter : {2, -1, 1000}) {
        Settings settings = tovarin::FirstRunSettings(2);
        settings.EachChapterID = chapter;
        // Three entries match the three branches of chapter 0, so the remembered branches survive
        // even though the chapter falls back.
        settings.EachPlotID = {1, 2, 3};
        WriteText(data / "Settings.json", engine::ToJson(settings));
        GameRun run(data);
        run.Boot();
        EXPECT_EQ(StaticThings::ChosenChapterMemo, 0) << chapter;
        EXPECT_EQ(StaticThings::ChosenPlotMemo, (std::vector<int>{1, 2, 3})) << chapter;
    }
}

TEST(StartupLoad, ASaveRecordCoversACatalogueOfMoreThan216Songs) {
    Save save;
    // The larger of 216 and the song count decides the size: 300 songs give 300 entries, 3 songs
    // give 216.
    tovarin::NormaliseSave(save, 300);
    EXPECT_EQ(save.Scores.size(), 300u);
    EXPECT_EQ(tovarin::FirstRunSave(3).Scores.size(), 216u);
}

TEST(StartupLoad, AFreshSaveReadsAsTheStoredTextWhetherTheLoadRememberedItOrNot) {
    TempFolder dir;
    GameRun run(dir.path() / "data");
    run.Boot();
    // Scores whose numbers are awkward in text; the next start-up load stores them again and
    // remembers the record, and a fresh read gives what parsing the stored text gives.
    Save scored = tovarin::FirstRunSave(5);
    // These need care in text: 0.1 has no exact binary form, 12.345678 needs eight digits, 1e-7
    // tends to be written with an exponent, and -0.0 has a sign that is easily lost.
    const float ranks[] = {0.1f, 12.345678f, 1e-7f, -0.0f, 16.0f};
    for (std::size_t i = 0; i < 5; ++i) {
        scored.Scores[i].scores[0].rank = ranks[i];
        scored.Scores[i].scores[0].acc = 98.76543210123 + static_cast<double>(i) / 3;
        scored.Scores[i].scores[0].score = 49'999'999 + static_cast<int>(i);
    }
    run.prefs().SetString("save", engine::ToJson(scored));
    run.Boot();
    // This parses the store's current text at each call, so it gives a reference that does not
    // depend on the remembered record.
    const auto parsedNow = [&run] { return engine::ToJson(StoredRecord<Save>(run.prefs(), "save")); };
    EXPECT_EQ(engine::ToJson(ReadFreshSave()), parsedNow());
    // Comparing with the original record as well rules out that both ways of reading lose the same
    // digits.
    EXPECT_EQ(engine::ToJson(ReadFreshSave()), engine::ToJson(scored));

    // A save written since (by the results, say) is read, not the remembered one.
    scored.Scores[2].scores[1].score = 12'345'678;
    // The new text goes straight into the store without RememberStoredSave, so the remembered
    // record no longer belongs to it and must not be returned.
    run.prefs().SetString("save", engine::ToJson(scored));
    EXPECT_EQ(ReadFreshSave().Scores[2].scores[1].score, 12'345'678);
    EXPECT_EQ(engine::ToJson(ReadFreshSave()), parsedNow());

    // A record whose text would not read back as itself is not remembered for that text.
    Save broken = scored;
    broken.Scores[0].scores[0].rank = std::numeric_limits<float>::quiet_NaN();
    const std::string text = engine::ToJson(broken);
    // JSON has no form for NaN, so this text does not parse back to the record. If the pair were
    // remembered, ReadFreshSave would return scores that a new process could not read from the
    // same text.
    RememberStoredSave(text, broken);
    run.prefs().SetString("save", text);
    EXPECT_TRUE(ReadFreshSave().Scores.empty()) << "the stored text does not read";
}

TEST(StartupLoad, APlotCatalogueWithoutPlotsLeavesTheProfileWithoutPlots) {
    Profile p = tovarin::FirstRunProfile(2);
    tovarin::NormaliseProfile(p, 2, 0);
    EXPECT_TRUE(p.Plots.empty());
    // Growing from an empty list also sets the first plot to 1. Padding with zeros alone would
    // give {0, 0, 0} and leave no plot open.
    tovarin::NormaliseProfile(p, 2, 3);
    EXPECT_EQ(p.Plots, (std::vector<int>{1, 0, 0}));
}

TEST(StaticThings, AddTagKeepsTagsUniqueAndStoresTheProfile) {
    TempFolder dir;
    GameRun run(dir.path() / "data");
    StaticThings& things = run.Boot();
    things.AddTag("New");
    StaticThings::profile.coins = 33;  // not stored yet
    things.AddTag("New");
    const Profile stored = StoredRecord<Profile>(run.prefs(), "Profile");
    EXPECT_EQ(stored.Tags, std::vector<std::string>{"New"});
    EXPECT_EQ(stored.coins, 33) << "a tag already present still stores the profile";
    EXPECT_FALSE(run.prefs().HasUnsavedChanges()) << "and flushes the store";
}

}  // namespace
