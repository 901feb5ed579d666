// The results screen's rules: badge, spaced score, accuracy, "New Score" line, coin reward,
// unlock levels, the record kept and the record list grown for a play outside it.

#include "judge/ResultRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace {

// The counts are positional and easy to swap. Pure perfects are a part of the perfects, not an
// addition to them: 12 perfects with 12 pure are still 12 notes. The bad count keeps its default.
LastMark Mark(int score, int maxCombo, int perfect, int good, int miss, int pure = 0) {
    LastMark m;
    m.scoreint = score;
    m.maxCombo = maxCombo;
    m.perfect = perfect;
    m.purePerfect = pure;
    m.good = good;
    m.miss = miss;
    return m;
}

}  // namespace

// A full combo needs a combo equal to perfects plus goods, as 12 = 10 + 2, and no miss. All
// perfect also needs a score of at least 50'000'000: one point less with the same twelve perfects
// is only a full combo. The last row adds 1 to the largest int, so the sum of notes has to be made
// in a wider type.
TEST(ResultRules, BadgeNeedsEveryNoteInTheCombo) {
    struct Case {
        LastMark mark;
        ResultBadge badge;
    } cases[] = {
        {Mark(47'000'000, 12, 10, 2, 0), ResultBadge::FullCombo},           // goods, nothing missed
        {Mark(50'000'000, 12, 12, 0, 0), ResultBadge::AllPerfect},
        {Mark(50'000'012, 12, 12, 0, 0, 12), ResultBadge::AllPerfect},
        {Mark(49'999'999, 12, 12, 0, 0), ResultBadge::FullCombo},
        {Mark(46'000'000, 11, 10, 1, 1), ResultBadge::None},                // one bad or miss
        {Mark(50'000'000, 8, 12, 0, 0), ResultBadge::None},                 // combo short of the notes
        {Mark(0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 1, 0), ResultBadge::None},  // no overflow
    };
    for (const Case& c : cases) EXPECT_EQ(BadgeFor(c.mark), c.badge) << c.mark.scoreint << " combo " << c.mark.maxCombo;
}

// The space follows each character, the last one included, so a non-empty result ends in a space.
TEST(ResultRules, AddVoidSpacesEveryCharacter) {
    EXPECT_EQ(AddVoid("123"), "1 2 3 ");
    EXPECT_EQ(AddVoid("00012345"), "0 0 0 1 2 3 4 5 ");
    EXPECT_EQ(AddVoid(""), "");
    EXPECT_EQ(AddVoid("分数"), "分 数 ");  // whole characters, not bytes
}

TEST(ResultRules, AccuracyAndItsText) {
    struct Text {
        double accuracy;
        const char* shown;
    } texts[] = {{98.765432, "98.76%"}, {100, "100%"},  {87.5, "87.5%"},
                 {0, "0%"},             {60, "60%"},   {std::numeric_limits<double>::quiet_NaN(), "0%"}};
    // Decimals are cut, not rounded (98.765432 gives 98.76, not 98.77), trailing zeros are
    // dropped, and a value that is not a number reads as 0%.
    for (const Text& t : texts) EXPECT_EQ(ResultAccuracyText(t.accuracy), t.shown) << t.accuracy;

    EXPECT_DOUBLE_EQ(ResultAccuracy(Mark(0, 4, 3, 1, 1)), 72.0);  // (3 + 0.6) / 5
    EXPECT_DOUBLE_EQ(ResultAccuracy(Mark(0, 9, 9, 0, 0)), 100.0);
    EXPECT_EQ(ResultAccuracy(LastMark{}), 0.0);                     // no judged note
    // One perfect, one good and one miss give 1.6 / 3 = 53.333...%, cut to two decimals.
    EXPECT_EQ(ResultAccuracyText(ResultAccuracy(Mark(0, 1, 1, 1, 1))), "53.33%");
}

TEST(ResultRules, ToClassScoreCarriesCountsRankAndAccuracy) {
    // 19 perfects and 1 miss: 95 %.
    const Score s = Mark(47'500'005, 19, 19, 0, 1, 5).ToClassScore(12);
    // The pure perfects go to sPer, while bPer takes all perfects, the pure ones included.
    EXPECT_EQ(s.sPer, 5);
    EXPECT_EQ(s.bPer, 19);
    EXPECT_EQ(s.miss, 1);
    EXPECT_EQ(s.maxCombo, 19);
    EXPECT_EQ(s.score, 47'500'005);
    // The rank is the level times the accuracy: 12 * 0.95 = 11.4.
    EXPECT_FLOAT_EQ(s.rank, 11.4f);
    EXPECT_DOUBLE_EQ(s.acc, 95.0);

    // A good weighs 0.6 of a perfect, so goods alone give 60 % and a rank of 10 * 0.6 = 6.
    const Score goods = Mark(0, 2, 0, 2, 0).ToClassScore(10);
    EXPECT_FLOAT_EQ(goods.rank, 6.0f);
    EXPECT_DOUBLE_EQ(goods.acc, 60.0);

    // With no judged note the accuracy would be 0 / 0; both values must come out as plain zeros,
    // which the exact comparisons below would not accept from a NaN.
    const Score none = LastMark{}.ToClassScore(12);
    EXPECT_EQ(none.rank, 0.0f);
    EXPECT_EQ(none.acc, 0.0);
}

TEST(ResultRules, CoinReward) {
    struct Case {
        float rank;
        int coins;
    } cases[] = {
        {11.4f, 14},  // level 12 at 95 %
        {10.0f, 14},  // level 10 at 100 %
        {0.9f, 10},   // level 1 at 90 %
        {0.001f, 2},
        {0.0001f, 0},  // the formula goes below zero
        {0.0f, 0},     // a chart of level 0
        {-3.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
    };
    // Ranks that are zero, negative, infinite or not a number pay nothing, and a tiny positive
    // rank is held at zero rather than paying a negative amount.
    for (const Case& c : cases) EXPECT_EQ(CoinReward(c.rank), c.coins) << c.rank;
}

TEST(ResultRules, NewScoreLineAgainstTheRecord) {
    struct Case {
        int score, record;
        bool autoPlay;
        const char* text;
        bool best;
    } cases[] = {
        {44'000'000, 45'000'000, false, "", false},
        {45'000'000, 45'000'000, false, "+ 0", true},  // a tie is a best
        {45'000'123, 45'000'000, false, "+ 123", true},
        {45'000'000, 0, false, "+ 45000000", true},
        {44'000'000, 45'000'000, true, "Auto Play", false},
        {46'000'000, 45'000'000, true, "Auto Play", false},
        {1, std::numeric_limits<int>::min(), false, "+ 2147483649", true},  // no overflow
        {0, 0, false, "", false},                                            // nothing scored: no best
    };
    for (const Case& c : cases) {
        // The text shows the score minus the record. Auto play replaces it and is never a best,
        // even above the record. For a score of 1 against the smallest int the gain is 1 +
        // 2147483648, which does not fit an int.
        const NewScoreLine line = NewScoreFor(c.score, c.record, c.autoPlay);
        EXPECT_EQ(line.text, c.text) << c.score << " vs " << c.record;
        EXPECT_EQ(line.best, c.best) << c.score << " vs " << c.record;
    }
}

TEST(ResultRules, UnlockLevelsOnlyRise) {
    struct Story {
        int current, difficulty, level;
    } stories[] = {{0, 0, 2}, {0, 1, 2}, {0, 2, 3}, {0, 4, 3}, {2, 3, 3}, {3, 0, 3}, {4, 2, 4}, {4, 0, 4}};
    // Difficulties 0 and 1 give level 2, difficulties 2 to 4 level 3, and the result is never
    // below the current level: a story at 3 stays at 3 after difficulty 0.
    for (const Story& s : stories)
        EXPECT_EQ(StoryUnlockLevel(s.current, s.difficulty), s.level) << s.current << " at " << s.difficulty;

    // Three conditions hold together: a score strictly above 48'000'000, difficulty 2 exactly, and
    // a current level below 4. Each refusal below breaks just one of them.
    EXPECT_TRUE(OpensExtreme(48'000'001, 2, 3));
    EXPECT_TRUE(OpensExtreme(48'000'001, 2, 0));
    EXPECT_FALSE(OpensExtreme(48'000'000, 2, 3));
    EXPECT_FALSE(OpensExtreme(49'000'000, 1, 3));
    EXPECT_FALSE(OpensExtreme(49'000'000, 3, 3));
    EXPECT_FALSE(OpensExtreme(49'000'000, 2, 4));
}

TEST(ResultRules, KeepBestTakesScoreAndRankApart) {
    Score record;
    record.score = 45'000'000;
    record.rank = 10;
    record.maxCombo = 7;
    Score mark;
    mark.score = 44'000'000;
    mark.rank = 11;
    mark.maxCombo = 99;
    // The mark has the lower score but the higher rank, so only the rank moves, from 10 to 11.
    KeepBest(record, mark);
    EXPECT_EQ(record.score, 45'000'000);
    EXPECT_FLOAT_EQ(record.rank, 11);
    EXPECT_EQ(record.maxCombo, 7);  // other fields stay

    // Now the other way round: the score rises while rank 9 does not replace 11, so the record may
    // combine values from different plays.
    mark.score = 46'000'000;
    mark.rank = 9;
    KeepBest(record, mark);
    EXPECT_EQ(record.score, 46'000'000);
    EXPECT_FLOAT_EQ(record.rank, 11);
}

TEST(ResultRules, RecordListGrowsForAPlayOutsideIt) {
    Save save;
    save.Scores.resize(2);
    save.Scores[1].scores.resize(3);
    save.Scores[1].scores[2].score = 41'000'000;

    // Reading never needs the record to exist: a difficulty past the song's list, a song past the
    // list and a negative song all read as 0.
    EXPECT_EQ(RecordScore(save, 1, 2), 41'000'000);
    EXPECT_EQ(RecordScore(save, 1, 4), 0);
    EXPECT_EQ(RecordScore(save, 7, 0), 0);
    EXPECT_EQ(RecordScore(save, -1, 0), 0);

    // Difficulty 4 needs five entries, so the song's list of three grows to 5 and keeps what it
    // held.
    Score* neo = GrowToRecord(save, 1, 4, 216);
    ASSERT_NE(neo, nullptr);
    EXPECT_EQ(save.Scores[1].scores.size(), 5u);
    EXPECT_EQ(save.Scores[1].scores[2].score, 41'000'000);  // kept

    ASSERT_NE(GrowToRecord(save, 5, 0, 216), nullptr);
    ASSERT_EQ(save.Scores.size(), 6u);
    // Songs 2 to 4 are only filled in on the way to song 5, yet they get four records as well, so
    // no new song is left with an empty list.
    for (std::size_t i = 2; i < 6; ++i) EXPECT_EQ(save.Scores[i].scores.size(), 4u) << i;

    // A catalogue larger than 216 songs lets the list follow it; nothing else grows it.
    EXPECT_NE(GrowToRecord(save, 300, 0, 400), nullptr);
    EXPECT_EQ(save.Scores.size(), 301u);
    // Refused in turn: a song beyond the catalogue, song 400 of 400 (the last index is 399), a
    // negative song, a negative difficulty, and difficulty 5, one above the highest accepted
    // earlier.
    for (auto [song, difficulty, songs] : {std::tuple{216 + 300, 0, 216}, {400, 0, 400}, {-1, 0, 216}, {0, -1, 216}, {0, 5, 216}})
        EXPECT_EQ(GrowToRecord(save, song, difficulty, songs), nullptr) << song << " / " << difficulty;
    // A refused call must leave the list as it was, not grow it first and fail afterwards.
    EXPECT_EQ(save.Scores.size(), 301u);
}
