// The selection screen's controller through the real scene: the information panel, the lock
// notices and the play and buy buttons, CanStore, the arrows, the difficulty strip and badge.

#include <gtest/gtest.h>

#include "SelectWorld.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITestDriver.h"
#include "select/Chosen.h"
#include "select/ChosenTriangle.h"
#include "select/DiffColor.h"
#include "select/DifficultyScreen.h"
#include "select/DifficulttiesSegments.h"
#include "select/ReadChartList.h"
#include "state/StaticThings.h"

using namespace selecttest;

namespace {

bool Clickable(SelectWorld& w) { return w.Find("Canvas/ToPlay")->GetComponent<engine::Button>()->interactable(); }
// Asks for the state in the hierarchy, so an object under an inactive parent counts as hidden.
bool Shown(SelectWorld& w, const std::string& path) { return w.Find(path)->activeInHierarchy(); }
const std::string& RatingSprite(SelectWorld& w) {
    // Static because the function returns a reference: the fallback has to outlive the call when
    // the image has no sprite.
    static const std::string none = "none";
    auto* image = w.Find("Rating")->GetComponent<engine::Image>();
    return image->sprite ? image->sprite->name : none;
}

// Sets only the score and the combo and leaves the entry's stored rank as SaveWith made it. The
// ranks that the tests expect therefore have to follow from the score. Both indices must exist in
// the save, since nothing checks them here.
Save SaveWithBest(int song, int difficulty, int score, int maxCombo = 0, int slots = 4) {
    Save s = SaveWith(slots);
    auto& entry = s.Scores[static_cast<std::size_t>(song)].scores[static_cast<std::size_t>(difficulty)];
    entry.score = score;
    entry.maxCombo = maxCombo;
    return s;
}

}  // namespace

TEST(Screen, ThePanelShowsTheFocusedSongAndItsPersonalBest) {
    struct Case {
        // Scores are padded to eight digits. The accuracy is the share of 50,000,000, cut and not
        // rounded: 49,999,999 is 99.99...% and shows 99%. The last two rows show the same 100% but
        // differ in rank, so the rank cannot come from the percentage shown.
        int score, maxCombo;
        const char* digits;
        const char* accuracy;
        const char* rank;
    } cases[] = {
        {1'234'567, 0, "01234567", "2%", "D"},
        {40'000'001, 0, "40000001", "80%", "C"},
        {49'999'999, 0, "49999999", "99%", "Gamma"},
        {50'000'000, 0, "50000000", "100%", "C_Sigma"},
        {50'000'010, 0, "50000010", "100%", "Sigma"},
    };
    for (const Case& c : cases) {
        // Song 3 (position 3 of chapter 0): 4 difficulties, NORMAL chosen.
        SelectWorld w(Options{}.WithProfile(ProfileWith(2)).WithSave(SaveWithBest(3, 1, c.score, c.maxCombo)).Chart(1).Memory({3, 0, 0, 0}));
        w.Frame();
        EXPECT_EQ(w.TextOf("ScoreText"), c.digits);
        EXPECT_EQ(w.TextOf("AccText"), c.accuracy);
        EXPECT_EQ(RatingSprite(w), c.rank);
    }
    // A second world without a prepared score, for the labels that depend only on the song and the
    // difficulty. "Mapper 3.1" is song 3 at difficulty 1.
    SelectWorld w(Options{}.WithProfile(ProfileWith(2)).Chart(1).Memory({3, 0, 0, 0}));
    w.Frame();
    EXPECT_EQ(w.TextOf("SongName"), "Song 3");
    EXPECT_EQ(w.TextOf("SongMusicians"), "Composer 3");
    EXPECT_EQ(w.TextOf("Mapper"), "Chart : Mapper 3.1");
    EXPECT_EQ(w.TextOf("DiffiText"), "Lv. 7");
    EXPECT_EQ(w.TextOf("DifClass"), "Normal");
    EXPECT_EQ(w.TextOf("Canvas/Panel/TitleOfSong"), "Song 3");
    EXPECT_EQ(w.TextOf("Canvas/Panel/Illuster"), "Illust: Painter 3");
    EXPECT_EQ(StaticThings::chartDisplayName, "Song 3");
    EXPECT_FLOAT_EQ(StaticThings::songLevel, 7.0f);
    EXPECT_EQ(StaticThings::difficulty, 1);
    // The badge takes the hue of NORMAL (200 degrees).
    const engine::Color badge = w.Find("Difficulty")->GetComponent<engine::Image>()->color;
    // Hue 200 at full saturation and value lies between cyan (180) and blue (240): red is 0, blue
    // is 1 and green is (240 - 200) / 60 = 2/3.
    EXPECT_NEAR(badge.r, 0, 1e-4);
    EXPECT_NEAR(badge.g, 2.0f / 3, 1e-4);
    EXPECT_NEAR(badge.b, 1, 1e-4);
    // The tiles' level texts follow the difficulty: song 1 (position 1) NORMAL is 6.0.
    EXPECT_EQ(w.scene().FindObjectOfType<ReadChartList>()->ChosenTriangles[1]->difint->text(), "6");
}

TEST(Screen, TilesShowTheirRankPictureFrom10000000) {
    struct Case {
        // The first two scores sit on either side of the limit. Below it the sprite is still set
        // to "D" and only the alpha of 0 hides it, so the sprite alone does not tell whether a
        // rank is visible.
        int score;
        float alpha;
        const char* rank;
    } cases[] = {{9'999'999, 0, "D"}, {10'000'000, 1, "D"}, {45'000'001, 1, "A"}};
    for (const Case& c : cases) {
        // No frame is run here, so the tiles must have their rank by the time the world is built.
        SelectWorld w(Options{}.WithSave(SaveWithBest(3, 0, c.score)));
        engine::Image* rank = w.scene().FindObjectOfType<ReadChartList>()->ChosenTriangles[3]->Judgement;
        EXPECT_FLOAT_EQ(rank->color.a, c.alpha) << c.score;
        // Stops the test before the next line reads an empty optional.
        ASSERT_TRUE(rank->sprite.has_value());
        EXPECT_EQ(rank->sprite->name, c.rank) << c.score;
    }
}

TEST(Screen, LockNoticesBuyButtonAndPlayButtonFollowTheUnlockLevel) {
    struct Case {
        const char* what;
        // Level 2 opens difficulties 0 and 1, so ULTRA (2) and EXTREME (3) stay locked. Level 0
        // locks the whole song, and then the cost picks the notice: 0 shows no purse, while 30
        // shows it with a line that names 50.
        int level, position, difficulty;
        bool locked;
        // Compared only in locked rows, because an open song hides the notice and its text does
        // not matter.
        const char* line;
        bool purse;
    } cases[] = {
        {"open", 2, 4, 1, false, "", false},
        {"EXTREME of a five-difficulty song at level 2", 2, 4, 3, true, "line0 difficulty locked", false},
        {"EXTREME of a four-difficulty song at level 2", 2, 3, 3, true, "line6 EXTREME needs ULTRA", false},
        {"ULTRA at level 2", 2, 3, 2, true, "line0 difficulty locked", false},
        {"locked, cost 0", 0, 0, 0, true, "line1 song locked", false},
        {"locked, cost 30", 0, 1, 0, true, "line2 buy for 50", true},
    };
    for (const Case& c : cases) {
        // One remembered position per chapter. The first entry places the focus in chapter 0,
        // where these worlds start.
        std::vector<int> memory{c.position, 0, 0, 0};
        SelectWorld w(Options{}.WithProfile(ProfileWith(c.level)).Memory(memory));
        // `ds` is the strip of the world just built, so the move has to follow the construction.
        // The frames after it let the notices and buttons catch up.
        DifficulttiesSegments::ds->Move(c.difficulty);
        w.Frame(2);
        EXPECT_EQ(Shown(w, "Locked"), c.locked) << c.what;
        EXPECT_EQ(Clickable(w), !c.locked) << c.what;
        if (c.locked) {
            EXPECT_EQ(w.TextOf("ToUnlockIt"), c.line) << c.what;
        }
        EXPECT_EQ(Shown(w, "Purse"), c.purse) << c.what;
    }
}

TEST(Screen, BuyingASongNeeds50Coins) {
    // 49 coins: the notice for 2 s, nothing else changes.
    {
        SelectWorld w(Options{}.WithProfile(ProfileWith(0, 49)).Memory({1, 0, 0, 0}));
        // The raw stored text, so a refused purchase that changed anything in the saved profile
        // would show.
        const std::string before = engine::PlayerPrefs::GetString("Profile");
        // Asserted, because a click that missed the button would also leave the coins alone and
        // pass for a refusal.
        ASSERT_TRUE(engine::ClickUIObject(w.engine(), "Buy").clicked);
        ASSERT_EQ(w.ToastCount(), 1);
        w.Frame(100);  // 1.7 s
        EXPECT_EQ(w.ToastCount(), 1);
        w.Frame(60);   // past 2 s and the closing animation
        EXPECT_EQ(w.ToastCount(), 0);
        EXPECT_EQ(engine::PlayerPrefs::GetString("Profile"), before);
        EXPECT_EQ(StaticThings::profile.coins, 49);
        EXPECT_TRUE(Shown(w, "Locked"));
    }
    // 50 coins: level 2, no coins left, stored; the purchase effect comes and goes.
    SelectWorld w(Options{}.WithProfile(ProfileWith(0, 50)).Memory({1, 0, 0, 0}));
    ASSERT_TRUE(engine::ClickUIObject(w.engine(), "Buy").clicked);
    EXPECT_EQ(w.ToastCount(), 0);
    // Checked with no Frame call after the click: the effect, the coins and the stored profile are
    // all expected at once, and only the effect's end takes time.
    EXPECT_NE(w.Find("Illustration")->transform().Find("BuyPanel"), nullptr);
    EXPECT_EQ(StaticThings::profile.coins, 0);
    EXPECT_EQ(StaticThings::profile.Unlocked[1], 2);
    // Read back from storage, as the values in memory could be right without having been saved.
    const Profile stored = w.StoredProfile();
    EXPECT_EQ(stored.coins, 0);
    EXPECT_EQ(stored.Unlocked[1], 2);
    // The neighbouring song keeps level 0, so the purchase touched only the focused one.
    EXPECT_EQ(stored.Unlocked[0], 0);
    w.Frame(40);
    EXPECT_EQ(w.Find("Illustration")->transform().Find("BuyPanel"), nullptr);
    EXPECT_FALSE(Shown(w, "Locked"));
    EXPECT_FALSE(Shown(w, "Purse"));
    EXPECT_TRUE(Clickable(w));

    // With a ranking of 8 the song opens up to ULTRA.
    Save ranked = SaveWith();
    // Ten songs, 5 to 14, get their rank written directly, since no score is set that it could
    // follow from. Song 1, the one being bought, is not among them.
    for (int song = 5; song < 15; ++song) ranked.Scores[static_cast<std::size_t>(song)].scores[0].rank = 8;
    SelectWorld high(Options{}.WithProfile(ProfileWith(0, 80)).WithSave(ranked).Memory({1, 0, 0, 0}));
    ASSERT_TRUE(engine::ClickUIObject(high.engine(), "Buy").clicked);
    // Level 3 where the purchase above gave 2. The price is the same: 80 - 50 = 30.
    EXPECT_EQ(high.StoredProfile().Unlocked[1], 3);
    EXPECT_EQ(high.StoredProfile().coins, 30);
}

TEST(Screen, WithCanStoreOffTheFocusStillMovesButTheSharedStateAndPanelLabelsStay) {
    SelectWorld w(Options{}.Chapter(1).WithProfile(ProfileWith(3)));
    // Two seconds for the screen to write its choice while storing is still on, so that the values
    // copied below are those of a running screen.
    w.Frame(120);
    Chosen::SetStore(false);
    const int difficulty = StaticThings::difficulty;
    const std::string chart = StaticThings::choosedChart, name = StaticThings::chartDisplayName;
    const float level = StaticThings::songLevel;
    const int song = StaticThings::chosenSongID;
    const std::string title = w.TextOf("Canvas/Panel/TitleOfSong"), illuster = w.TextOf("Canvas/Panel/Illuster");
    const std::string diffText = w.TextOf("DiffiText"), difClass = w.TextOf("DifClass");

    w.Tap(w.TilePoint(2));
    DifficulttiesSegments::ds->Move(2);  // the segments still write the shared difficulty
    // Undoes what Move wrote, before any frame runs. If the value differs later, the wheel or the
    // panel must have written it.
    StaticThings::difficulty = difficulty;
    w.Frame(2);
    // The focus must really have moved to tile 2, or every comparison with the old values would
    // pass for nothing.
    ASSERT_EQ(Chosen::chosenNumber, 2);
    ChosenTriangle* focused = w.scene().FindObjectOfType<ReadChartList>()->ChosenTriangles[2];
    EXPECT_TRUE(focused->isColorChanged);
    EXPECT_EQ(StaticThings::difficulty, difficulty);
    // The remembered position of chapter 1 stays 0 although the focus is at 2.
    EXPECT_EQ(StaticThings::ChosenMemory[1], 0);
    EXPECT_EQ(StaticThings::choosedChart, chart);
    EXPECT_EQ(StaticThings::chosenSongID, song);
    EXPECT_EQ(StaticThings::chartDisplayName, name);
    EXPECT_FLOAT_EQ(StaticThings::songLevel, level);
    EXPECT_EQ(w.TextOf("Canvas/Panel/TitleOfSong"), title);
    EXPECT_EQ(w.TextOf("Canvas/Panel/Illuster"), illuster);
    EXPECT_EQ(w.TextOf("DiffiText"), diffText);
    EXPECT_EQ(w.TextOf("DifClass"), difClass);
}

TEST(Screen, ArrowsStepTheWheelAndTheStepHolds) {
    // Chapter 1 starts at position 6, one before its last song at 7, so both arrows have somewhere
    // to go and one step right reaches the end.
    SelectWorld w(Options{}.Chapter(1).Memory({0, 6, 0, 0}));
    ASSERT_TRUE(Shown(w, "Left"));
    ASSERT_TRUE(Shown(w, "Right"));
    ASSERT_TRUE(engine::ClickUIObject(w.engine(), "Right").clicked);  // forward: the last song
    w.Frame(5);
    EXPECT_EQ(Chosen::chosenNumber, 7);
    // Positions and song IDs are separate numbers: in this chapter position 5 is song 11, 6 is
    // song 12 and 7 is song 14, so no fixed offset turns one into the other.
    EXPECT_EQ(StaticThings::chosenSongID, 14);
    EXPECT_FALSE(Shown(w, "Right"));  // nothing after the last song
    // Two clicks with no Frame call between them must both count, taking the focus from 7 to 5.
    ASSERT_TRUE(engine::ClickUIObject(w.engine(), "Left").clicked);
    ASSERT_TRUE(engine::ClickUIObject(w.engine(), "Left").clicked);
    w.Frame(5);
    EXPECT_EQ(Chosen::chosenNumber, 5);
    EXPECT_EQ(StaticThings::chosenSongID, 11);
    // With storing on, the chapter's remembered position follows the arrows.
    EXPECT_EQ(StaticThings::ChosenMemory[1], 5);
}

TEST(Screen, DifficultiesFollowTheFocusedSong) {
    // Song 14 (the last of chapter 1) has four difficulties; song 12 before it three.
    SelectWorld w(Options{}.Chapter(1).WithProfile(ProfileWith(4)).Memory({0, 7, 0, 0}));
    auto* segments = w.Find("3dUI/backPanel/DifficultyPanel/Difficulties")->GetComponent<DifficulttiesSegments>();
    // Counts the active buttons, not the list's length: the number falls from 4 to 3 below while
    // the same list is read.
    auto buttons = [&] {
        int n = 0;
        for (engine::GameObject* b : segments->ButtonList) n += b->activeSelf() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(buttons(), 4);
    // From EASY, EXTREME is three segments away: out of view, so it takes no click until the
    // strip has slid towards it.
    EXPECT_FALSE(engine::ClickUIObject(w.engine(), "EXTREME").clicked);
    ASSERT_TRUE(engine::ClickUIObject(w.engine(), "ULTRA").clicked);
    // 30 frames are half a second, enough for the slide to finish and bring EXTREME into reach.
    w.Frame(30);  // the 0.4 s slide
    ASSERT_TRUE(engine::ClickUIObject(w.engine(), "EXTREME").clicked);
    w.Frame();
    EXPECT_EQ(Chosen::difficulty, 3);
    EXPECT_EQ(w.TextOf("DifClass"), "Extreme");
    // Moves to song 12, whose highest difficulty is 2. The chosen 3 does not exist there and drops
    // to 2.
    ASSERT_TRUE(engine::ClickUIObject(w.engine(), "Left").clicked);
    w.Frame(2);
    EXPECT_EQ(StaticThings::chosenSongID, 12);
    EXPECT_EQ(buttons(), 3);
    // The strip, the wheel and the shared state each hold the difficulty, and all three must agree
    // after the drop.
    EXPECT_EQ(DifficulttiesSegments::diffNum, 2);
    EXPECT_EQ(Chosen::difficulty, 2);
    EXPECT_EQ(StaticThings::difficulty, 2);
    EXPECT_EQ(w.TextOf("DiffiText"), "Lv. 8");  // 8.5: no "+"
}

TEST(Screen, SegmentsSlideToTheChosenDifficultyAndTheBadgeCyclesTheLowerThree) {
    SelectWorld w(Options{}.WithProfile(ProfileWith(3)));
    auto* segments = DifficulttiesSegments::ds;
    ASSERT_NE(segments, nullptr);
    segments->Move(2);
    w.Frame(30);  // the 0.4 s slide
    // The chosen segment rests at x = 0 and each lower one lies 120 further right: (2 - i) * 120.
    const float expected[] = {240, 120, 0};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(segments->Content[static_cast<std::size_t>(i)]->GetComponent<engine::RectTransform>()->anchoredPosition().x,
                        expected[i]);

    // Starts the cycle from EASY. One frame is enough, as the badge's clicks do not wait for the
    // slide.
    segments->Move(0);
    w.Frame();
    const char* labels[] = {"NORMAL", "ULTRA", "EASY", "NORMAL"};
    // Each click adds one and wraps after ULTRA: 0, 1, 2, 0, 1. The fourth click shows that the
    // cycle goes on after wrapping.
    const int chosen[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(engine::ClickUIObject(w.engine(), "DiffColor").clicked);
        // The strip's number and the label are checked straight after the click, while
        // Chosen::difficulty is read only after the frame below.
        EXPECT_EQ(DifficulttiesSegments::diffNum, chosen[i]);
        EXPECT_EQ(w.TextOf("3dUI/backPanel/DiffColor/Label"), labels[i]);
    }
    w.Frame();
    EXPECT_EQ(Chosen::difficulty, 1);
}

TEST(Screen, BadgeFollowsADifficultyChosenOnTheStrip) {
    SelectWorld w(Options{}.WithProfile(ProfileWith(5)));
    auto* segments = DifficulttiesSegments::ds;
    ASSERT_NE(segments, nullptr);
    // Neighbouring rows differ, so a label left from the row before cannot pass. EXTREME lies
    // outside the badge's own cycle and is reached only from the strip.
    const struct {
        int difficulty;
        const char* label;
    } cases[] = {{2, "ULTRA"}, {0, "EASY"}, {3, "EXTREME"}};
    for (const auto& c : cases) {
        segments->Move(c.difficulty);
        w.Frame();
        EXPECT_EQ(w.TextOf("3dUI/backPanel/DiffColor/Label"), c.label) << "difficulty " << c.difficulty;
    }
}

TEST(Screen, DifficultyScreenNamesTheChosenDifficulty) {
    SelectWorld w;
    const char* names[] = {"Easy", "Normal", "Ultra", "Extreme", "Neo"};
    for (int d = 0; d < 5; ++d) {
        // Set before the component exists, and each difficulty gets a new label, so every check is
        // about a component that starts with this value.
        StaticThings::difficulty = d;
        engine::GameObject& label = engine::CreateUIObject(w.scene(), "Label" + std::to_string(d));
        // A marker text that shows whether the component wrote anything, which the last case
        // relies on.
        label.AddComponent<engine::Text>().SetText("unchanged");
        label.AddComponent<DifficultyScreen>();
        w.Frame();
        EXPECT_EQ(label.GetComponent<engine::Text>()->text(), names[d]);
    }
    // Past the five names, 0 to 4: the text is expected to stay as it was, not to be cleared.
    StaticThings::difficulty = 7;
    engine::GameObject& other = engine::CreateUIObject(w.scene(), "Other");
    other.AddComponent<engine::Text>().SetText("unchanged");
    other.AddComponent<DifficultyScreen>();
    w.Frame();
    EXPECT_EQ(other.GetComponent<engine::Text>()->text(), "unchanged");
}
