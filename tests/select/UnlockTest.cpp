// Unlock levels through the real scene: the automatic upgrades when the screen starts, the
// ranking they use, and data the steps must not read out of range.

#include <gtest/gtest.h>

#include "SelectWorld.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITestDriver.h"
#include "select/Chosen.h"
#include "select/ChosenTriangle.h"
#include "select/DifficulttiesSegments.h"
#include "select/ReadChartList.h"
#include "state/StaticThings.h"

using namespace selecttest;

namespace {

/// A save record whose song `song` has `score` at `difficulty`, with `slots` scores a song.
Save Best(int song, int difficulty, int score, int slots = 4) {
    Save s = SaveWith(slots);
    s.Scores[static_cast<std::size_t>(song)].scores[static_cast<std::size_t>(difficulty)].score = score;
    return s;
}

/// Ten played charts of rank `rank` (songs 5 to 14, EASY).
Save Ranked(float rank) {
    Save s = SaveWith();
    for (int song = 5; song < 15; ++song) s.Scores[static_cast<std::size_t>(song)].scores[0].rank = rank;
    return s;
}

Profile Levels(std::vector<int> levels) {
    Profile p = ProfileWith(0);
    for (std::size_t i = 0; i < levels.size(); ++i) p.Unlocked[i] = levels[i];
    return p;
}

std::string ToastText(SelectWorld& w) {
    for (engine::Transform* root : w.scene().RootTransforms())
        if (root->gameObject().name == "Tips")
            if (auto* text = root->gameObject().GetComponentInChildren<engine::Text>()) return text->text();
    return "";
}

bool HasTag(const Profile& p, const std::string& tag) { return std::find(p.Tags.begin(), p.Tags.end(), tag) != p.Tags.end(); }

}  // namespace

TEST(Unlock, GoodResultsOpenTheNextDifficultyWhenTheScreenStarts) {
    struct Case {
        const char* what;
        int level, difficulty, score, slots, expected;
    } cases[] = {
        {"NORMAL above 48,000,000 at level 2", 2, 1, 48'000'001, 4, 3},
        {"NORMAL at exactly 48,000,000", 2, 1, 48'000'000, 4, 2},
        {"NORMAL above 48,000,000 at level 3", 3, 1, 49'000'000, 4, 3},
        {"ULTRA above 48,000,000 at level 3, four scores", 3, 2, 48'000'001, 4, 4},
        {"ULTRA above 48,000,000 at level 3, three scores", 3, 2, 48'000'001, 3, 3},
        {"ULTRA above 48,000,000 at level 3, five scores", 3, 2, 48'000'001, 5, 3},
        {"NORMAL above 48,000,000 while locked", 0, 1, 49'000'000, 4, 0},
    };
    for (const Case& c : cases) {
        SelectWorld w(Options{}.WithProfile(Levels({c.level})).WithSave(Best(0, c.difficulty, c.score, c.slots)));
        EXPECT_EQ(StaticThings::profile.Unlocked[0], c.expected) << c.what;
        EXPECT_EQ(w.StoredProfile().Unlocked[0], c.expected) << c.what;
        EXPECT_EQ(w.ToastCount(), 0) << c.what;
    }
}

TEST(Unlock, AHighRankingOpensUltraOfEveryOpenSongAndSaysSoOnce) {
    SelectWorld w(Options{}.WithProfile(Levels({1, 2, 0, 3, 4, 2})).WithSave(Ranked(8.0f)));
    EXPECT_FLOAT_EQ(Chosen::chosen->Ranks, 8.0f);
    const std::vector<int> expected{3, 3, 0, 3, 4, 3};
    const Profile stored = w.StoredProfile();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(StaticThings::profile.Unlocked[i], expected[i]) << "song " << i;
        EXPECT_EQ(stored.Unlocked[i], expected[i]) << "song " << i;
    }
    EXPECT_TRUE(HasTag(stored, "RankFirstTime"));
    EXPECT_EQ(w.ToastCount(), 1);
    EXPECT_EQ(ToastText(w), "line3 ranking opened ULTRA");

    // The next start of the screen: nothing left to raise, no notice.
    StaticThings::profile.Unlocked[2] = 0;
    w.Open();
    EXPECT_EQ(w.ToastCount(), 0);
    // A song opened later at level 2 is raised without a second notice.
    SelectWorld again(Options{}.WithProfile([] {
                           Profile p = Levels({2});
                           p.Tags.push_back("RankFirstTime");
                           return p;
                       }()).WithSave(Ranked(8.5f)));
    EXPECT_EQ(StaticThings::profile.Unlocked[0], 3);
    EXPECT_EQ(again.ToastCount(), 0);
}

TEST(Unlock, RankingIsTheMeanOfTheTenBestStoredRanksAndUnplayedChartsCountZero) {
    Save save = SaveWith();
    save.Scores[0].scores[0].rank = 9.0f;
    save.Scores[3].scores[2].rank = 8.5f;
    save.Scores[200].scores[1].rank = 7.0f;
    SelectWorld w(Options{}.WithProfile(Levels({2})).WithSave(save));
    EXPECT_FLOAT_EQ(Chosen::chosen->Ranks, 2.45f);
    EXPECT_EQ(StaticThings::profile.Unlocked[0], 2);  // far from a high ranking

    // The stored record counts, not the shared state's copy.
    StaticThings::save.Scores[1].scores[0].rank = 100;
    Chosen::chosen->Ranking();
    EXPECT_FLOAT_EQ(Chosen::chosen->Ranks, 2.45f);

    // Twelve played: only the ten best count.
    Save many = SaveWith();
    for (int i = 0; i < 12; ++i) many.Scores[static_cast<std::size_t>(i)].scores[0].rank = static_cast<float>(i + 1);
    SelectWorld more(Options{}.WithSave(many));
    EXPECT_FLOAT_EQ(Chosen::chosen->Ranks, 7.5f);  // (3 + ... + 12) / 10
    EXPECT_EQ(more.ToastCount(), 0);               // every song locked: nothing to raise
}

TEST(Unlock, AStoredListWithoutTheChosenDifficultyFallsBackToUltra) {
    // Song 0 has three difficulties and three stored scores: EXTREME is read from neither.
    SelectWorld w(Options{}.WithProfile(ProfileWith(4)).WithSave(SaveWith(3)));
    DifficulttiesSegments::ds->Move(3);
    w.Frame(2);
    EXPECT_EQ(Chosen::difficulty, 2);
    EXPECT_EQ(StaticThings::difficulty, 2);
    EXPECT_EQ(w.TextOf("DiffiText"), "Lv. 9+");
    // Song 1 has four: its list grows to four when it is focused, and EXTREME then stays.
    ASSERT_TRUE(engine::ClickUIObject(w.engine(), "Right").clicked);
    w.Frame();
    EXPECT_EQ(StaticThings::save.Scores[1].scores.size(), 4u);
    DifficulttiesSegments::ds->Move(3);
    w.Frame(2);
    EXPECT_EQ(Chosen::difficulty, 3);
    EXPECT_EQ(w.TextOf("DiffiText"), "Lv. 12+");
}

TEST(Unlock, SongsAndChaptersWithoutDataShowNothingInsteadOfReadingOutOfRange) {
    // Chapter 3 starts with song 7, which has no charts.
    {
        SelectWorld w(Options{}.Chapter(3).WithProfile(ProfileWith(2)));
        w.Frame(3);
        EXPECT_EQ(StaticThings::chosenSongID, 7);
        EXPECT_EQ(w.TextOf("DiffiText"), "");
        EXPECT_EQ(w.TextOf("Mapper"), "Chart : ");
        EXPECT_EQ(Chosen::difficulty, 0);
        EXPECT_EQ(w.scene().FindObjectOfType<ReadChartList>()->ChosenTriangles[0]->difint->text(), "");
        for (engine::GameObject* b : DifficulttiesSegments::ds->ButtonList) EXPECT_FALSE(b->activeSelf());
        w.Drag({1000, 200}, 150);
        EXPECT_EQ(StaticThings::chosenSongID, 5);
    }
    // An empty chapter and a chapter the catalogue does not have: an empty wheel that takes
    // swipes, taps and arrow clicks.
    for (int chapter : {2, 9}) {
        SelectWorld w(Options{}.Chapter(chapter));
        EXPECT_EQ(ReadChartList::ChoosenSongNumber, 0) << chapter;
        w.Drag({1000, 200}, 300);
        w.Tap({1000, 360});
        w.Frame(3);
        EXPECT_EQ(Chosen::chosenNumber, 0) << chapter;
        EXPECT_EQ(Chosen::SongSelected, nullptr) << chapter;
    }
}
