// The replay folder: file names carry the chart, difficulty and score; storing keeps the newest
// 50 replays and each chart and difficulty's best.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "state/ReplayFiles.h"

namespace fs = std::filesystem;
using namespace tovarin::replays;

namespace {

// Store creates the folder itself, so removal before and after a test is enough. Process ids are
// reused, and replays left under the same path by an earlier run would upset the exact counts
// below.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("tovarin-replays-" + std::to_string(::getpid()));
    Folder() { fs::remove_all(path); }
    ~Folder() { fs::remove_all(path); }
};

bool Kept(const std::vector<ReplayFile>& files, std::int64_t at) {
    return std::any_of(files.begin(), files.end(), [&](const ReplayFile& f) { return f.recordedAtMs == at; });
}

}  // namespace

TEST(ReplayFiles, NamesReadBackAndOtherNamesAreNotReplays) {
    // The chart name mixes a slash, a space, a colon and characters outside ASCII, none of which
    // may upset the file name. Parsing gives back the chart's key and not its name, so callers
    // find a chart by comparing ChartKey values.
    const std::string name = FileNameFor(1798859164526, "Demo/song: «A»", 3, 49001234);
    auto f = ParseFileName(name);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->recordedAtMs, 1798859164526);
    EXPECT_EQ(f->chartKey, ChartKey("Demo/song: «A»"));
    EXPECT_EQ(f->difficulty, 3);
    EXPECT_EQ(f->score, 49001234);
    EXPECT_EQ(name.find('/'), std::string::npos) << "a chart name never reaches the path";
    // These names come close to a real one: a wrong extension, a time of 11 digits instead of 13,
    // a Z in the hexadecimal key, a letter as the difficulty, and the temporary name of an
    // unfinished write.
    for (const char* other : {"notes.txt", "1798859164526-6fb49347bab803a4-2-1.json", "17988591645-6fb49347bab803a4-2-1.replay",
                              "1798859164526-6fb49347bab803aZ-2-1.replay", "1798859164526-6fb49347bab803a4-x-1.replay",
                              ".1798859164526-6fb49347bab803a4-2-1.replay.tmp.1.0"})
        EXPECT_FALSE(ParseFileName(other)) << other;
}

TEST(ReplayFiles, StoringKeepsTheNewestFiftyAndEachChartsBest) {
    Folder folder;
    // Chart A's best comes early, B's best ties with a later replay; 60 replays of C follow.
    ASSERT_TRUE(Store(folder.path, 1000, "A", 2, 900, "a1").ok());
    ASSERT_TRUE(Store(folder.path, 1001, "A", 2, 500, "a2").ok());
    ASSERT_TRUE(Store(folder.path, 1002, "A", 3, 100, "a3").ok());
    ASSERT_TRUE(Store(folder.path, 1003, "B", 2, 700, "b1").ok());
    ASSERT_TRUE(Store(folder.path, 1004, "B", 2, 700, "b2").ok());
    // Scores of C rise with time except at i == 5, so its best replay, at 2005, is older than the
    // newest 50 and survives by its score alone.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(Store(folder.path, 2000 + i, "C", 2, i == 5 ? 99999 : i, "c").ok());

    const auto files = List(folder.path);
    EXPECT_EQ(files.size(), 50u + 4u);  // the newest 50 (all C), C's best, A's bests at 2 and 3, B's best
    EXPECT_TRUE(Kept(files, 1000));
    EXPECT_FALSE(Kept(files, 1001));
    EXPECT_TRUE(Kept(files, 1002)) << "each difficulty keeps its own best";
    EXPECT_TRUE(Kept(files, 1003));
    EXPECT_FALSE(Kept(files, 1004)) << "of equal scores the earlier one set the record";
    EXPECT_TRUE(Kept(files, 2005));
    // With 60 replays of C, the newest 50 are 2010 to 2059, so 2009 is the last one dropped and
    // 2010 the first one kept.
    EXPECT_FALSE(Kept(files, 2009));
    EXPECT_TRUE(Kept(files, 2010));

    ASSERT_TRUE(BestOf(folder.path, "A", 2));
    EXPECT_EQ(BestOf(folder.path, "A", 2)->recordedAtMs, 1000);
    EXPECT_EQ(BestOf(folder.path, "C", 2)->score, 99999);
    // A difficulty without replays and a folder that does not exist both give an empty result, so
    // callers must test it before reading.
    EXPECT_FALSE(BestOf(folder.path, "A", 4));
    EXPECT_FALSE(BestOf(folder.path / "none", "A", 2));
}

TEST(ReplayFiles, TwoPlaysInOneMillisecondKeepBothFiles) {
    Folder folder;
    auto first = Store(folder.path, 5000, "A", 0, 1, "one");
    // Time, chart, difficulty and score all match the first call, so the name built from them
    // would be the same. Store has to pick another name that List still recognises, or the second
    // play would replace the first.
    auto second = Store(folder.path, 5000, "A", 0, 1, "two");
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(*first, *second);
    EXPECT_EQ(List(folder.path).size(), 2u);
}
