// The results screen through the real "Score" scene: what it shows of the last play, the
// record it keeps, the coins and unlocks it grants, what it stores, and where "Back" leads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScoreWorld.h"
#include "judge/ResultRules.h"
#include "state/StaticThings.h"

using namespace scoretest;

namespace {

// Strict comparisons let rectangles that only share an edge pass as apart: one ending at x = 100
// and one starting there do not overlap.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// Both lookups use at(), so a save with too few songs or difficulties throws and fails the test
// instead of reading past the end. The record comes back as a copy, so it does not depend on how
// long the save lives.
Score Stored(const Save& save, int song, int difficulty) {
    return save.Scores.at(static_cast<std::size_t>(song)).scores.at(static_cast<std::size_t>(difficulty));
}

}  // namespace

TEST(ScoreScreen, ShowsTheCountsScoreAccuracyAndLevel) {
    ScoreWorld w(Play{}.Result(Mark(47'123'456, 300, 310, 5, 3, 200)).Song(3, 2, 12.7f));
    // The pure perfects are part of the 310 perfects, not extra notes: the accuracy below divides
    // by 310 + 5 + 3 = 318.
    EXPECT_EQ(w.TextOf("Pure Perfect"), "+200");
    EXPECT_EQ(w.TextOf("Perfect"), "310");
    EXPECT_EQ(w.TextOf("Good"), "5");
    EXPECT_EQ(w.TextOf("Miss"), "3");
    EXPECT_EQ(w.TextOf("Combo"), "300");
    // Eight digits, each followed by a space, so the expected text ends in a space too.
    EXPECT_EQ(w.TextOf("Score"), "4 7 1 2 3 4 5 6 ");
    EXPECT_EQ(w.TextOf("SongName"), "Song 3");
    EXPECT_EQ(w.TextOf("Level"), "12+");
    // 313 / 318 is 98.427...%, so the second decimal is cut off; rounding would give 98.43%.
    EXPECT_EQ(w.TextOf("Acc"), "98.42%");  // (310 + 0.6 × 5) / 318
    EXPECT_EQ(w.SpriteOf("Pingji"), "A");
    EXPECT_EQ(w.AlphaOf("AllPerfect"), 0.0f);  // a miss: no badge
}

TEST(ScoreScreen, ShowsTheBadsApartFromTheMisses) {
    LastMark mark = Mark(47'123'456, 300, 310, 5, 3, 200);  // 3 bads and misses, 2 of them bads
    mark.bad = 2;
    ScoreWorld w(Play{}.Result(mark).Song(3, 2, 12.7f));
    // The mark's miss count includes the bads, so the screen has to subtract them: 3 - 2 = 1.
    EXPECT_EQ(w.TextOf("Bad"), "2");
    EXPECT_EQ(w.TextOf("Miss"), "1");
    EXPECT_EQ(w.TextOf("Acc"), "98.42%") << "a bad counts as a miss in the accuracy";
    // The counts stand in one row, each column apart.
    const std::vector<std::string> columns{"Perfect", "Good", "Bad", "Miss", "Combo"};
    // Starting j after i compares each pair once and never a column with itself.
    for (std::size_t i = 0; i < columns.size(); ++i)
        for (std::size_t j = i + 1; j < columns.size(); ++j) {
            EXPECT_FALSE(Overlap(w.ScreenRect(columns[i]), w.ScreenRect(columns[j]))) << columns[i] << ", " << columns[j];
            EXPECT_FALSE(Overlap(w.ScreenRect(columns[i] + "Caption"), w.ScreenRect(columns[j] + "Caption")))
                << columns[i] << ", " << columns[j];
        }
}

TEST(ScoreScreen, RankPictureAndBadgeFollowTheScore) {
    // The scores sit on the edges of the ranks: 40'000'000 is still D and one point more is C,
    // 49'999'999 is Gamma and 50'000'000 is Sigma. The badge does not follow from the rank
    // picture: Sigma with a miss has none, and ten perfects out of ten at 49'999'999 still get FC,
    // not AP.
    struct Case {
        LastMark mark;
        const char* rank;
        const char* badge;  // "" = none
    } cases[] = {
        {Mark(40'000'000, 5, 8, 0, 2), "D", ""},
        {Mark(40'000'001, 5, 8, 0, 2), "C", ""},
        {Mark(48'000'000, 10, 8, 2, 0), "A", "FC"},  // goods, nothing missed
        {Mark(49'999'999, 10, 10, 0, 0), "Gamma", "FC"},
        {Mark(50'000'010, 10, 10, 0, 0, 10), "C_Sigma", "AP"},  // every note pure perfect
        {Mark(50'000'005, 10, 10, 0, 0, 5), "Sigma", "AP"},
        {Mark(50'000'000, 9, 9, 0, 1), "Sigma", ""},  // one miss
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark.scoreint);
        ScoreWorld w(Play{}.Result(c.mark));
        EXPECT_EQ(w.SpriteOf("Pingji"), c.rank);
        // An empty badge string means the image must be invisible; which sprite it holds then does
        // not matter, so only its alpha is checked.
        if (*c.badge) {
            EXPECT_EQ(w.SpriteOf("AllPerfect"), c.badge);
            EXPECT_EQ(w.AlphaOf("AllPerfect"), 1.0f);
        } else {
            EXPECT_EQ(w.AlphaOf("AllPerfect"), 0.0f);
        }
    }
}

TEST(ScoreScreen, KeepsTheBetterScoreAndTheBetterRankApart) {
    // A lower score with a better rating: the rating is kept, the score stays.
    {
        // All ten notes perfect at level 12 rate 12.0, above the stored 11.5, while the score is
        // 500'000 short of the record. A single comparison for both values would lose one of them.
        ScoreWorld w(Play{}.Result(Mark(45'500'000, 10, 10, 0, 0)).Song(3, 2, 12).WithSave(SaveWith(3, 2, 46'000'000, 11.5f)));
        EXPECT_EQ(w.TextOf("New Score"), "");
        EXPECT_EQ(w.AlphaOf("Best", true), 0.0f);
        const Score r = Stored(*w.StoredSave(), 3, 2);
        EXPECT_EQ(r.score, 46'000'000);
        EXPECT_FLOAT_EQ(r.rank, 12.0f);
        // The save in memory must agree with the stored one, not just the copy that was written.
        EXPECT_EQ(StaticThings::save.Scores[3].scores[2].score, 46'000'000);
    }
    // A higher score with a worse rating.
    {
        // Nine of ten perfect at level 12 rate 0.9 × 12 = 10.8, below the stored 11.5. The gain
        // shown is 47'000'123 - 46'000'000 = 1'000'123.
        ScoreWorld w(Play{}.Result(Mark(47'000'123, 10, 9, 0, 1)).Song(3, 2, 12).WithSave(SaveWith(3, 2, 46'000'000, 11.5f)));
        EXPECT_EQ(w.TextOf("New Score"), "+ 1000123");
        EXPECT_EQ(w.AlphaOf("Best", true), 1.0f);
        const Score r = Stored(*w.StoredSave(), 3, 2);
        EXPECT_EQ(r.score, 47'000'123);
        EXPECT_FLOAT_EQ(r.rank, 11.5f);
    }
}

TEST(ScoreScreen, ATieIsABestAndCoinsStartAboveFortyFiveMillion) {
    // 90 perfects and 10 misses at level 12: rank 10.8, 14 coins.
    {
        ScoreWorld w(Play{}
                         .Result(Mark(45'000'000, 50, 90, 0, 10))
                         .Song(3, 2, 12)
                         .Unlocking(9)
                         .WithProfile(ProfileWith(3, 100))
                         .WithSave(SaveWith(3, 2, 45'000'000, 0)));
        EXPECT_EQ(w.TextOf("New Score"), "+ 0");
        EXPECT_EQ(w.AlphaOf("Best", true), 1.0f);
        EXPECT_EQ(w.TextOf("NewCoin"), "");
        const Profile p = *w.StoredProfile();
        // Exactly 45'000'000 pays nothing, although the same play counts as a new best; the coin
        // limit and the record are separate checks.
        EXPECT_EQ(p.coins, 100);
        EXPECT_EQ(StaticThings::SongToUnlock, 9);  // waits for a better play
        EXPECT_EQ(Stored(*w.StoredSave(), 3, 2).score, 45'000'000);
        // The stored rating was 0, so 10.8 replaces it even though the play earns no coins.
        EXPECT_FLOAT_EQ(Stored(*w.StoredSave(), 3, 2).rank, 10.8f);
    }
    {
        Profile profile = ProfileWith(3, 100);
        profile.Unlocked[9] = 0;
        // One point above the limit is enough for both rewards: the 14 coins make 114, and the
        // waiting song 9 opens and is cleared to -1.
        ScoreWorld w(Play{}.Result(Mark(45'000'001, 50, 90, 0, 10)).Song(3, 2, 12).Unlocking(9).WithProfile(profile));
        EXPECT_EQ(w.TextOf("NewCoin"), "x 14");
        const Profile p = *w.StoredProfile();
        EXPECT_EQ(p.coins, 114);
        EXPECT_EQ(p.Unlocked[9], 3);  // opened up to ULTRA after an ULTRA play
        EXPECT_EQ(StaticThings::SongToUnlock, -1);
        EXPECT_EQ(StaticThings::profile.coins, 100);  // the stored entry changes, not the current profile
    }
}

TEST(ScoreScreen, AStorySongIsRaisedNeverLowered) {
    // The level reached fits the difficulty plus one, held between 2 and 3: difficulty 0 gives 2
    // and difficulty 3 gives 3. A song already at 4 keeps its 4, so the result is the larger of
    // the old and the new level.
    struct Case {
        int before, difficulty, after;
    } cases[] = {{0, 0, 2}, {0, 1, 2}, {0, 3, 3}, {2, 2, 3}, {4, 0, 4}, {4, 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " at " << c.difficulty);
        Profile profile = ProfileWith(3);
        profile.Unlocked[6] = c.before;
        // The score has to be above 45'000'000, or the waiting song would stay locked. The song
        // played is 3 and the one unlocked is 6, so the two entries cannot be confused.
        ScoreWorld w(Play{}.Result(Mark(46'000'000, 50, 95, 0, 5)).Song(3, c.difficulty, 10).Unlocking(6).WithProfile(profile));
        EXPECT_EQ(w.StoredProfile()->Unlocked[6], c.after);
    }
}

TEST(ScoreScreen, AnUltraPlayAboveFortyEightMillionOpensExtreme) {
    // The limit is strict: 48'000'000 leaves the song at 3. A higher score at difficulty 1 does
    // not open it either, and a song already at 4 stays there.
    struct Case {
        int score, difficulty, before, after;
    } cases[] = {{48'000'001, 2, 3, 4}, {48'000'000, 2, 3, 3}, {49'000'000, 1, 3, 3}, {49'000'000, 2, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " at " << c.difficulty);
        Profile profile = ProfileWith(c.before);
        ScoreWorld w(Play{}.Result(Mark(c.score, 50, 98, 0, 2)).Song(4, c.difficulty, 10).WithProfile(profile));
        EXPECT_EQ(w.StoredProfile()->Unlocked[4], c.after);
    }
}

TEST(ScoreScreen, AutoPlayShowsItselfAndStoresNothing) {
    // This play would earn everything if a person had made it: it beats the stored 40'000'000 and
    // passes the limits for coins and unlocks. Unchanged values below therefore come from auto
    // play alone.
    ScoreWorld w(Play{}
                     .Result(Mark(49'500'000, 50, 50, 0, 0))
                     .Song(3, 2, 12)
                     .Auto()
                     .Unlocking(6)
                     .WithProfile(ProfileWith(0, 100))
                     .WithSave(SaveWith(3, 2, 40'000'000, 5)));
    EXPECT_EQ(w.TextOf("New Score"), "Auto Play");
    EXPECT_EQ(w.AlphaOf("Best", true), 0.0f);
    EXPECT_EQ(w.TextOf("NewCoin"), "");
    const Profile p = *w.StoredProfile();
    EXPECT_EQ(p.coins, 100);
    EXPECT_EQ(p.Unlocked[3], 0);
    EXPECT_EQ(p.Unlocked[6], 0);
    EXPECT_EQ(Stored(*w.StoredSave(), 3, 2).score, 40'000'000);
    // The waiting song must survive an auto play, so that a real play can still open it.
    EXPECT_EQ(StaticThings::SongToUnlock, 6);
}

TEST(ScoreScreen, WithoutAPlayItShowsZerosAndStoresNothing) {
    // No Result is given, so there is no last play. The stored 41'000'000 and the 100 coins are
    // there to show that the zeros on screen do not overwrite them.
    ScoreWorld w(Play{}.WithProfile(ProfileWith(3, 100)).WithSave(SaveWith(3, 2, 41'000'000, 5)));
    for (const char* label : {"Perfect", "Good", "Miss", "Combo"}) EXPECT_EQ(w.TextOf(label), "0") << label;
    EXPECT_EQ(w.TextOf("Pure Perfect"), "+0");
    EXPECT_EQ(w.TextOf("Score"), "0 0 0 0 0 0 0 0 ");
    EXPECT_EQ(w.TextOf("Acc"), "0%");
    EXPECT_EQ(w.TextOf("New Score"), "");
    EXPECT_EQ(w.AlphaOf("AllPerfect"), 0.0f);
    EXPECT_EQ(Stored(*w.StoredSave(), 3, 2).score, 41'000'000);
    EXPECT_EQ(w.StoredProfile()->coins, 100);
}

TEST(ScoreScreen, APlayWithoutJudgedNotesStoresNoUndefinedRank) {
    ScoreWorld w(Play{}.Result(Mark(0, 0, 0, 0, 0)).Song(3, 2, 12).WithSave(SaveWith(3, 2, 0, 0)));
    EXPECT_EQ(w.TextOf("Acc"), "0%");
    // With no notes the accuracy would be 0 / 0, which is NaN in floating point. NaN equals
    // nothing, itself included, so this comparison also catches a stored NaN.
    EXPECT_EQ(Stored(*w.StoredSave(), 3, 2).rank, 0.0f);
}

TEST(ScoreScreen, APlayThatScoredZeroIsNoNewBest) {
    // Against an empty record (first run) and a stored 0: every note missed is no best.
    for (bool stored : {false, true}) {
        // A tie normally counts as a best with "+ 0", as at 45'000'000, so a score of zero needs
        // an exception of its own.
        Play play = Play{}.Result(Mark(0, 0, 0, 0, 12)).Song(3, 2, 12);
        if (stored) play.WithSave(SaveWith(3, 2, 0, 0));
        ScoreWorld w(play);
        EXPECT_EQ(w.TextOf("New Score"), "");
        EXPECT_EQ(w.AlphaOf("Best", true), 0.0f);
    }
}

TEST(ScoreScreen, APlayOutsideTheRecordListIsKept) {
    Save save = SaveWith(3, 2, 0, 0);
    // Song 14 keeps difficulties 0 to 2 only, so the play at difficulty 4 below must grow the list
    // to five entries before it can be stored.
    save.Scores[14].scores.resize(3);
    {
        ScoreWorld w(Play{}.Result(Mark(46'000'000, 10, 10, 0, 0)).Song(14, 4, 13).WithSave(save));
        const Save stored = *w.StoredSave();
        // ASSERT ends the test here on a wrong size; the next line indexes entry 4 without a
        // bounds check.
        ASSERT_EQ(stored.Scores[14].scores.size(), 5u);
        EXPECT_EQ(stored.Scores[14].scores[4].score, 46'000'000);
    }
    // No such song: shown, not kept, and nothing else changes.
    {
        // Song 500 lies beyond the 216 songs of the save. With no record to compare against, the
        // whole score shows as the gain, and the list must not grow to make room.
        ScoreWorld w(Play{}.Result(Mark(46'000'000, 10, 10, 0, 0)).Song(500, 2, 13).WithSave(save));
        EXPECT_EQ(w.TextOf("New Score"), "+ 46000000");
        EXPECT_EQ(w.StoredSave()->Scores.size(), 216u);
    }
}

TEST(ScoreScreen, BackLeadsToTheSongSelectionTheStoryMapOrTheRedirection) {
    // A usable redirection wins over the story flag: 5 lands in 5 with or without it. Without one,
    // a story play goes to 6 if that scene exists, and everything else falls back to 4. A
    // redirection of -1 means none.
    struct Case {
        bool story;
        int redirection;
        bool storyMap;
        int lands;
    } cases[] = {
        {false, -1, true, 4},
        {true, -1, true, 6},
        {true, 5, true, 5},   // the introduction's way to the main menu
        {false, 5, true, 5},
        {true, -1, false, 4},  // no story map in the build yet
        {false, 9, true, 4},   // a redirection to nowhere is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "story " << c.story << " redirection " << c.redirection);
        Play play = Play{}.Result(Mark(41'000'000, 5, 8, 0, 2)).Redirect(c.redirection);
        if (c.story) play.Story();
        if (!c.storyMap) play.NoStoryMap();
        ScoreWorld w(play);
        EXPECT_EQ(w.LeaveBack(), c.lands);
        // The redirection is used up by leaving, even when 9 was rejected, so it cannot steer a
        // later change of scene.
        EXPECT_EQ(StaticThings::ToScene, -1);
        // Only a change that follows no redirection remembers the results screen.
        EXPECT_EQ(StaticThings::SceneNum, c.redirection == 5 ? 0 : 7);
    }
}

TEST(ScoreScreen, TheCardPanelAndReturnControlFitAnyScreenApart) {
    struct Size {
        int w, h;
        bool tall;
    } sizes[] = {{1280, 720, false}, {1920, 1080, false}, {2340, 1080, false}, {1024, 768, false},
                 {1080, 2340, true}, {720, 1280, true},   {768, 1024, true}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        ScoreWorld w(Play{}.Result(Mark(46'000'000, 10, 10, 0, 0)).Screen(size.w, size.h));
        const engine::Rect screen{0, 0, static_cast<float>(size.w), static_cast<float>(size.h)};
        // The checks below use this order by index: 0 is the card, 1 the panel, 2 the return
        // control.
        const std::vector<std::string> parts{"Jacket", "Results", "Back"};
        std::vector<engine::Rect> rects;
        for (const std::string& part : parts) {
            const engine::Rect r = w.ScreenRect(part);
            // Half a pixel of slack absorbs floating-point rounding in the layout.
            EXPECT_TRUE(r.xMin() >= screen.xMin() - 0.5f && r.xMax() <= screen.xMax() + 0.5f && r.yMin() >= -0.5f &&
                        r.yMax() <= screen.yMax() + 0.5f)
                << part << " leaves the screen";
            rects.push_back(r);
        }
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(Overlap(rects[i], rects[j])) << parts[i] << " overlaps " << parts[j];
        // The panel is the screen's subject: most of the width on a tall screen, near half on a wide one.
        EXPECT_GT(rects[1].width, screen.width * (size.tall ? 0.7f : 0.4f));
        if (size.tall) {
            // Screen y grows upwards here, so the card is above when its lower edge is higher than
            // the panel's upper edge.
            EXPECT_GT(rects[0].yMin(), rects[1].yMax());  // the card above the panel
        } else {
            EXPECT_LT(rects[0].xMax(), rects[1].xMin());  // the card left of the panel
        }
    }
}
