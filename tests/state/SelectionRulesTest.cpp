// The display rules the selection screen and its tiles share.

#include "state/SelectionRules.h"

#include <gtest/gtest.h>

#include <limits>

// The lower bounds are exclusive up to Gamma: 40,000,000 is still D and 40,000,001 is C. From
// 50,000,000 on, the points above that mark are compared with the combo: 10 points with a combo of
// 10 give C_Sigma, 9 points give Sigma. Adding the largest int combo to 50,000,000 would overflow
// an int.
TEST(SelectionRules, RankPictureFromScoreAndMaxCombo) {
    struct Case {
        int score, maxCombo;
        RankPicture rank;
    } cases[] = {
        {0, 0, RankPicture::D},
        {40'000'000, 0, RankPicture::D},
        {40'000'001, 0, RankPicture::C},
        {43'000'000, 0, RankPicture::C},
        {43'000'001, 0, RankPicture::B},
        {45'000'001, 0, RankPicture::A},
        {48'000'000, 0, RankPicture::A},
        {48'000'001, 0, RankPicture::Gamma},
        {49'999'999, 0, RankPicture::Gamma},
        {50'000'000, 0, RankPicture::C_Sigma},
        {50'000'010, 0, RankPicture::Sigma},
        {50'000'010, 10, RankPicture::C_Sigma},  // every note pure perfect
        {50'000'009, 10, RankPicture::Sigma},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), RankPicture::Sigma},  // no overflow
    };
    for (const Case& c : cases) EXPECT_EQ(RankFor(c.score, c.maxCombo), c.rank) << c.score << " / " << c.maxCombo;
    // This bound is inclusive, unlike the lower rank bounds.
    EXPECT_FALSE(TileShowsRank(9'999'999));
    EXPECT_TRUE(TileShowsRank(10'000'000));
}

TEST(SelectionRules, ScoreAccuracyAndLevelTexts) {
    struct Score {
        int score;
        const char* digits;
        const char* accuracy;
    } scores[] = {
        {1'234'567, "01234567", "2%"},
        {0, "00000000", "0%"},
        {50'000'000, "50000000", "100%"},
        {50'000'010, "50000010", "100%"},
        {123'456'789, "123456789", "246%"},  // longer than eight digits: kept whole
    };
    // Accuracy is the share of 50,000,000 with its fraction cut off, not rounded: 123,456,789 is
    // 246.9 percent and reads "246%".
    for (const Score& s : scores) {
        EXPECT_EQ(EightDigitScore(s.score), s.digits);
        EXPECT_EQ(AccuracyText(s.score), s.accuracy);
    }

    // A fraction of one half gets no plus, while .6, .7 and .9 do.
    struct Level {
        float fixed;
        const char* text;
    } levels[] = {{12.7f, "12+"}, {12.5f, "12"}, {13.0f, "13"}, {0.6f, "0+"}, {15.9f, "15+"}};
    for (const Level& l : levels) EXPECT_EQ(LevelText(l.fixed), l.text) << l.fixed;
    // NaN has no whole part to print, and converting it to an int is undefined, so it needs its
    // own branch.
    EXPECT_EQ(LevelText(std::numeric_limits<float>::quiet_NaN()), "");
}
