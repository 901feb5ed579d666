// The song catalogue, language tables and the files they name.

#include <gtest/gtest.h>

#include <set>

#include "ContentFiles.h"

using namespace contenttest;

namespace {

using Strings = std::vector<std::string>;

// The key lists are compared whole and in order, so a key that is added, missing or moved fails
// the test.
TEST(Catalogue, KeysFollowTheRecordOrder) {
    const Json list = ReadJson("ChapterList");
    EXPECT_EQ(Keys(list), (Strings{"ChapterNum", "Chapters", "SongNum", "SongInfos"}));
    for (const auto& c : list["Chapters"]) EXPECT_EQ(Keys(c), (Strings{"BigName", "SmallName", "SongIDs"}));
    for (const auto& s : list["SongInfos"]) {
        EXPECT_EQ(Keys(s), (Strings{"id", "cost", "Lock", "Original", "Hidden", "rewards", "FilePath", "Name", "Composer",
                                    "Painter", "Diff"}));
        for (const auto& d : s["Diff"]) EXPECT_EQ(Keys(d), (Strings{"Fixed", "Mapper"}));
    }
}

TEST(Catalogue, HasTheFixedEntriesAndEnoughSongs) {
    const Json list = ReadJson("ChapterList");
    const auto& songs = list["SongInfos"];
    ASSERT_GE(songs.size(), 24u);
    // The counts are stored beside the arrays and must be changed together with them.
    EXPECT_EQ(list["SongNum"].get<std::size_t>(), songs.size());
    ASSERT_GE(list["Chapters"].size(), 3u);
    EXPECT_EQ(list["ChapterNum"].get<std::size_t>(), list["Chapters"].size());
    // Each id must equal the song's position, because ids serve as indexes: a new song goes at the
    // end, and removing one shifts those behind it.
    for (std::size_t i = 0; i < songs.size(); ++i) EXPECT_EQ(songs[i]["id"].get<std::size_t>(), i);
    EXPECT_EQ(songs[22]["FilePath"], "Test/introduction");
    // Entry 13 stands in for locked hidden songs; it is itself neither hidden nor in a chapter.
    EXPECT_FALSE(songs[13]["Hidden"].get<bool>());
    std::set<int> inChapters;
    for (const auto& c : list["Chapters"]) {
        EXPECT_FALSE(c["BigName"].get<std::string>().empty());
        for (int id : c["SongIDs"]) {
            ASSERT_GE(id, 0);
            ASSERT_LT(id, static_cast<int>(songs.size()));
            // The set spans all chapters, so a song may appear only once in the whole catalogue,
            // not just once per chapter.
            EXPECT_TRUE(inChapters.insert(id).second) << "song " << id << " listed twice";
        }
    }
    EXPECT_FALSE(inChapters.contains(13));
    int hidden = 0, priced = 0;
    std::set<std::size_t> diffCounts;
    std::set<std::string> folders;
    for (const auto& s : songs) {
        // A bool adds 0 or 1, so this counts the hidden songs.
        hidden += s["Hidden"].get<bool>();
        priced += s["cost"].get<int>() != 0;
        diffCounts.insert(s["Diff"].size());
        EXPECT_TRUE(folders.insert(s["FilePath"].get<std::string>()).second) << "folder used twice: " << s["FilePath"];
        for (const char* key : {"Name", "Composer", "Painter"}) EXPECT_FALSE(s[key].get<std::string>().empty());
        EXPECT_GE(s["Diff"].size(), 3u);
        EXPECT_LE(s["Diff"].size(), 5u);
        if (s["Hidden"].get<bool>()) {
            EXPECT_TRUE(inChapters.contains(s["id"].get<int>())) << "a hidden song must be on a wheel";
        }
    }
    EXPECT_GE(hidden, 1);
    EXPECT_GE(priced, 3);
    // Together with the limits above, this asks for at least one song with three difficulties, one
    // with four and one with five.
    EXPECT_EQ(diffCounts, (std::set<std::size_t>{3, 4, 5}));
}

TEST(Catalogue, LevelsRiseWithDifficulty) {
    // Kept in a variable so that the document outlives the loop over a part of it.
    const auto catalogue = ReadJson("ChapterList");
    for (const auto& s : catalogue["SongInfos"]) {
        // Starts again for each song. The comparison is strict, so two difficulties of equal level
        // fail.
        double last = 0;
        for (const auto& d : s["Diff"]) {
            const double fixed = d["Fixed"].get<double>();
            EXPECT_GT(fixed, last) << s["Name"];
            EXPECT_GE(fixed, 1.0);
            EXPECT_LT(fixed, 16.0);
            EXPECT_FALSE(d["Mapper"].get<std::string>().empty());
            last = fixed;
        }
    }
}

TEST(Catalogue, EverySongFolderHoldsItsFiles) {
    const Json list = ReadJson("ChapterList");
    for (const auto& s : list["SongInfos"]) {
        const std::string dir = "Charts/" + s["FilePath"].get<std::string>() + "/";
        for (const char* f : {"audio", "preview", "bg"}) EXPECT_TRUE(Find(dir + f)) << dir << f;
        // All five file names are tried for each song: one with three difficulties must have the
        // first three and must not have the other two, so a leftover chart fails as well.
        for (std::size_t d = 0; d < 5; ++d) {
            const bool expected = d < s["Diff"].size();
            EXPECT_EQ(Find(dir + kDifficultyFiles[d]).has_value(), expected) << dir << kDifficultyFiles[d];
        }
        // The triangle's reader asks for "Neo"; the lookup ignores case.
        if (s["Diff"].size() == 5) {
            EXPECT_EQ(Find(dir + "Neo"), Find(dir + "NEO"));
        }
    }
    // Chapters are numbered from 0 by their place in the list, so reordering them means renaming
    // these files too.
    for (std::size_t i = 0; i < list["Chapters"].size(); ++i) EXPECT_TRUE(Find("Chapters/" + std::to_string(i))) << i;
}

TEST(LanguageTexts, ListAndStringTable) {
    const Json langs = ReadJson("Languages");
    ASSERT_EQ(Keys(langs), Strings{"Languages"});
    ASSERT_FALSE(langs["Languages"].empty());
    EXPECT_EQ(Keys(langs["Languages"][0]), (Strings{"id", "displayname"}));
    EXPECT_EQ(langs["Languages"][0]["id"], "zh_hans");

    const std::string table = ReadText("Languages/zh_hans/Strings");
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Runs one step past the end so that a last line without a line break is kept: "a\nb" gives
    // two lines. A closing line break adds an empty one.
    for (std::size_t i = 0; i <= table.size(); ++i)
        if (i == table.size() || table[i] == '\n') {
            lines.push_back(table.substr(start, i - start));
            start = i + 1;
        }
    ASSERT_GE(lines.size(), 8u);
    for (int i : {0, 1, 2, 3, 4, 6, 7}) {
        EXPECT_FALSE(lines[static_cast<std::size_t>(i)].empty()) << "line " << i;
        // Written in Chinese: every role's line holds characters outside ASCII.
        EXPECT_TRUE(std::any_of(lines[static_cast<std::size_t>(i)].begin(), lines[static_cast<std::size_t>(i)].end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0xE0; }))
            << "line " << i;
    }
}

TEST(Pictures, TitleFramesAndInterfacePictures) {
    // The frames are numbered from 1 without gaps, and the space and brackets belong to the name.
    for (int k = 1; k <= 166; ++k)
        EXPECT_TRUE(Find("ResourcePack/BackGround/StartBackGround/Start (" + std::to_string(k) + ")")) << k;
    EXPECT_TRUE(Find("UI/Sattle an account/Background"));
}

}  // namespace
