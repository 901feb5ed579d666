// The stored and packaged records read and write the documents by their fields' names, in
// declaration order, and come back unchanged.

#include <gtest/gtest.h>

#include "engine/storage/JsonRecord.h"
#include "state/LanguageRecords.h"
#include "state/Profile.h"
#include "state/Save.h"
#include "state/Settings.h"
#include "state/Songlist.h"

namespace {

// The keys of a JSON object text, in order.
std::vector<std::string> Keys(const std::string& text) {
    std::vector<std::string> keys;
    // ordered_json keeps the keys as they stand in the text. The plain json type sorts them by
    // name, which would hide a change in declaration order.
    auto json = nlohmann::ordered_json::parse(text);
    for (const auto& item : json.items()) keys.push_back(item.key());
    return keys;
}

// Compares the two texts rather than the values, so a record needs no equality operator. A field
// that is never written is missing from both texts and goes unnoticed here, which is why the tests
// also check the key lists.
template <class T>
void ExpectRoundTrip(const T& value) {
    const std::string text = engine::ToJson(value);
    auto again = engine::ParseJson<T>(text, "doc");
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(engine::ToJson(*again), text);
}

TEST(Records, StoredDocumentsUseTheFieldNamesInOrderAndRoundTrip) {
    // Only some fields are set; the others keep their defaults but must still appear in the key
    // list below.
    Settings s;
    s.SongSelected = "Test/first";
    s.EachSongID = {1, 2};
    s.EachPlotID = {3};
    s.EachChapterID = 1;
    s.Offset = -12;
    s.Speed = 85;
    s.BackGroundLight = 0.2f;
    s.TempoLineLight = 0.55f;
    s.SE = true;
    ExpectRoundTrip(s);
    EXPECT_EQ(Keys(engine::ToJson(s)),
              (std::vector<std::string>{"SongSelected", "EachSongID", "EachPlotID", "EachChapterID", "CharaSkin",
                                        "Offset", "ShowNotesOffset", "Speed", "BackGroundLight", "TempoLineLight",
                                        "Chart", "NoteDistance", "Auto", "SE", "ADNS", "JudgeText",
                                        "ShowAccuracy", "HitErrorBar"}));
    // The float must be written in its short form. Widened to double, 0.2f would print as
    // 0.20000000298023224, and the trailing comma in the search makes sure the number ends after
    // 0.2.
    EXPECT_NE(engine::ToJson(s).find("\"BackGroundLight\":0.2,"), std::string::npos) << engine::ToJson(s);

    Profile p;
    p.username = "名字";
    p.coins = 9;
    p.Unlocked = {0, 2, 4};
    p.Plots = {1};
    p.Tags = {"New", "RankFirstTime"};
    ExpectRoundTrip(p);
    EXPECT_EQ(Keys(engine::ToJson(p)),
              (std::vector<std::string>{"username", "HeadImage", "SelectedCharacters", "Language", "Introduction",
                                        "coins", "Unlocked", "Plots", "Tags"}));
    // An empty object is valid input: absent keys leave the fields at the values the record gives
    // them.
    auto bare = engine::ParseRecord<Profile>("{}", "Profile");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare->Language, "zh_hans") << "the record's own default";

    Save save;
    // Filled on purpose, so that its absence from the key list shows the field is skipped rather
    // than merely empty.
    save.Unlocked_Diff = {{true}};
    // Only the last score of the second entry gets values, so the round trip also covers an empty
    // list and untouched default scores.
    save.Scores.resize(2);
    save.Scores[1].scores.resize(3);
    save.Scores[1].scores[2].score = 49'000'000;
    save.Scores[1].scores[2].rank = 11.4f;
    save.Scores[1].scores[2].acc = 98.765432;
    ExpectRoundTrip(save);
    const std::string saveText = engine::ToJson(save);
    EXPECT_EQ(Keys(saveText), (std::vector<std::string>{"Unlocked_Songs", "Scores", "Plots_Progress"}))
        << "Unlocked_Diff is not part of the document";
    EXPECT_EQ(Keys(engine::ToJson(Score{})),
              (std::vector<std::string>{"sPer", "bPer", "good", "miss", "maxCombo", "score", "rank", "acc"}));
    auto read = engine::ParseRecord<Save>(saveText, "save");
    ASSERT_TRUE(read.ok());
    // rank is compared as a float and acc as a double: passing 98.765432 through a float would
    // lose digits that the double comparison notices.
    EXPECT_FLOAT_EQ(read->Scores[1].scores[2].rank, 11.4f);
    EXPECT_DOUBLE_EQ(read->Scores[1].scores[2].acc, 98.765432);
}

TEST(Records, CatalogueRecordsRoundTripAndIgnoreUnknownKeys) {
    // Extra matches no field of the record, and the parse must succeed regardless. The round trip
    // then starts from the parsed record, so the unknown key plays no part in it.
    const char* text = R"({"ChapterNum": 1, "Extra": true,
        "Chapters": [{"BigName": "B", "SmallName": "S", "SongIDs": [0]}], "SongNum": 1,
        "SongInfos": [{"id": 0, "cost": 3, "Lock": true, "Original": true, "Hidden": true, "rewards": [5],
                       "FilePath": "F", "Name": "N", "Composer": "C", "Painter": "P",
                       "Diff": [{"Fixed": 12.7, "Mapper": "M"}]}]})";
    auto songs = engine::ParseRecord<Tovarin::SongList::Songlist>(text, "ChapterList");
    ASSERT_TRUE(songs.ok()) << songs.error();
    ExpectRoundTrip(*songs);
    const auto& song = songs->SongInfos.at(0);
    EXPECT_TRUE(song.Hidden);
    EXPECT_EQ(song.cost, 3);
    EXPECT_FLOAT_EQ(song.Diff.at(0).Fixed, 12.7f);
    EXPECT_EQ(Keys(engine::ToJson(song)),
              (std::vector<std::string>{"id", "cost", "Lock", "Original", "Hidden", "rewards", "FilePath", "Name",
                                        "Composer", "Painter", "Diff"}));

    auto languages = engine::ParseRecord<Tovarin::Language::LanguageJson>(
        R"({"Languages": [{"id": "zh_hans", "displayname": "简体中文"}]})", "Languages");
    ASSERT_TRUE(languages.ok());
    EXPECT_EQ(languages->Languages.at(0).displayname, "简体中文");
    ExpectRoundTrip(*languages);

    Tovarin::Language::MainMenu menu;
    menu.Settings = "设置";
    ExpectRoundTrip(menu);
    // The values fill the fields in declaration order. Removing a field from the record stops this
    // line compiling, while an added one is left at its default.
    ExpectRoundTrip(Tovarin::Language::Settings{"a", "b", "c", "d", "e", "f", "g", "h"});
    ExpectRoundTrip(Tovarin::Language::SongChoose{"u"});
    ExpectRoundTrip(Tovarin::Language::Introduction{{"one", "two"}});
}

}  // namespace
