/*
 * Runs the Stats component in a scene of stand-alone HUD objects and checks what it does with the
 * play's static state, one frame at a time. Score, combo and judgment counts go in through static
 * fields; texts, pause state, banners and the result file come out after a frame. Starting the
 * component clears counters, so a test sets song and pause permission before Start and the play's
 * counts after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "chart/ChartLoader.h"
#include "engine/storage/AtomicFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "judge/Continue.h"
#include "judge/PlayData.h"
#include "judge/Stats.h"
#include "state/StaticThings.h"
#include "support/PlayWorld.h"

namespace {

// The constructor only builds the canvas; Start adds the component separately, so that a test can
// set the static inputs its first frame reads.
struct HudWorld : test::PlayWorld {
    Stats* stats = nullptr;
    engine::Toggle* pause = nullptr;
    engine::Scrollbar* bar = nullptr;
    engine::GameObject* panel = nullptr;
    engine::GameObject* canvas = nullptr;

    HudWorld() {
        engine::Scene& s = scene();
        canvas = &s.CreateGameObject("Canvas");
        for (const char* name : {"SongInfo", "DifficultyInfo", "DifficultyNumber", "Score", "ComboCount"})
            s.CreateGameObject(name, &canvas->transform()).AddComponent<engine::Text>();
        bar = &s.CreateGameObject("jindutiao", &canvas->transform()).AddComponent<engine::Scrollbar>();
        pause = &s.CreateGameObject("OnPause", &canvas->transform()).AddComponent<engine::Toggle>();
        s.CreateGameObject("Pause", &canvas->transform()).AddComponent<engine::Image>();
        panel = &s.CreateGameObject("PausePanel", &canvas->transform());
        // Hidden at first, so that the panel being active later shows that pausing opened it.
        panel->SetActive(false);
    }
    void Start() {
        engine::GameObject& g = scene().CreateGameObject("Stats");
        stats = &g.AddComponent<Stats>();
        // Banners counts canvas children by this name, so an announced banner must carry its
        // template's name.
        stats->AP = std::make_shared<engine::Template>(engine::Template{"AP", nullptr});
        stats->FC = std::make_shared<engine::Template>(engine::Template{"FC", nullptr});
        // One frame lets the component start before a test looks at the texts or sets counters.
        Frame();
    }
    // The object must exist and carry a Text; neither pointer is checked.
    std::string Shown(const char* name) { return scene().Find(name)->GetComponent<engine::Text>()->text(); }
    int Banners(const char* name) {
        int n = 0;
        for (engine::Transform* c : canvas->transform().children()) n += c->gameObject().name == name;
        return n;
    }
};

// Scores are padded to eight digits and longer ones are not cut. A level gets its plus only when
// the fraction is above one half: 13.7 gives 13+, 13.5 gives 13.
TEST(Stats, TextsOfScoreAndLevel) {
    EXPECT_EQ(Stats::ScoreText(0), "00000000");
    EXPECT_EQ(Stats::ScoreText(12345), "00012345");
    EXPECT_EQ(Stats::ScoreText(123456789), "123456789");
    EXPECT_EQ(Stats::LevelText(13.7f), "13+");
    EXPECT_EQ(Stats::LevelText(13.5f), "13");
    EXPECT_EQ(Stats::LevelText(9), "9");
}

TEST(Stats, TheHudShowsTheSongDifficultyComboAndScore) {
    {
        HudWorld w;
        StaticThings::chartDisplayName = "Song";
        StaticThings::difficulty = 3;
        StaticThings::songLevel = 13.7f;
        // Left over on purpose, to show that starting resets the best combo.
        Stats::combo = Stats::maxCombo = 5;
        w.Start();
        EXPECT_EQ(w.Shown("SongInfo"), "Song");
        EXPECT_EQ(w.Shown("DifficultyInfo"), "EXTREME");
        EXPECT_EQ(w.Shown("DifficultyNumber"), "13+");
        EXPECT_EQ(Stats::maxCombo, 0) << "cleared when the statistics start";
        ASSERT_TRUE(PlayData::LM.has_value());
        EXPECT_EQ(*PlayData::LM, LastMark{});
        // Only the current combo is set; the next frame has to raise the best combo from 0 to 12
        // by itself.
        Stats::combo = 12;
        Stats::score = 12345;
        w.Frame();
        EXPECT_EQ(w.Shown("ComboCount"), "12");
        EXPECT_EQ(w.Shown("Score"), "00012345");
        EXPECT_EQ(w.stats->scoretext, "00012345");
        EXPECT_EQ(Stats::maxCombo, 12);
    }
    {
        HudWorld w;
        // A display name that is not empty takes the place of the difficulty's name and hides the
        // level behind a question mark, whatever songLevel holds. It is emptied once used, so it
        // does not carry over to the next play.
        StaticThings::displayName = "SPECIAL";
        StaticThings::songLevel = 13.7f;
        w.Start();
        EXPECT_EQ(w.Shown("DifficultyInfo"), "SPECIAL");
        EXPECT_EQ(w.Shown("DifficultyNumber"), "?");
        EXPECT_TRUE(StaticThings::displayName.empty()) << "shown once";
    }
}

TEST(Stats, ThePauseToggleIsThePauseState) {
    HudWorld w;
    ChartLoader::CanPause = true;
    w.Start();
    EXPECT_TRUE(w.pause->interactable());
    w.pause->SetIsOn(true);
    // The toggle is read in a frame, so the static pause flag and the panel are checked only after
    // one.
    w.Frame();
    EXPECT_TRUE(Stats::isOnPause);
    EXPECT_TRUE(w.panel->activeSelf());
    // Continuing has to switch the toggle back as well, or the next frame would pause the play
    // again.
    w.scene().CreateGameObject("Continue").AddComponent<Continue>().ContinuePlay();
    w.Frame();
    EXPECT_FALSE(Stats::isOnPause);
    EXPECT_FALSE(w.panel->activeSelf());
    w.stats->OnApplicationFocus(false);
    w.Frame();
    EXPECT_TRUE(Stats::isOnPause) << "losing focus pauses";
}

TEST(Stats, AChartThatForbidsPausingCannotBePaused) {
    HudWorld w;
    ChartLoader::CanPause = false;
    w.Start();
    EXPECT_FALSE(w.pause->interactable());
    // The toggle being locked is not enough: losing focus pauses by another way and must respect
    // the same permission.
    w.stats->OnApplicationFocus(false);
    w.stats->OnApplicationPause(false);
    w.Frame();
    EXPECT_FALSE(Stats::isOnPause);
}

// The perfect banner depends on the score alone: the first row has a bad and two misses but scores
// 50'000'000. The full combo banner needs no bad and no miss, and does not appear beside the
// perfect one.
TEST(Stats, TheEndIsAnnouncedOnceAndTheResultWrittenWithItsKeysInOrder) {
    struct Case {
        const char* name;
        int score, good, bad, miss;
        int ap, fc;
    };
    const Case cases[] = {
        {"all perfect, whatever the counts", 50'000'000, 0, 1, 2, 1, 0},
        {"full combo with goods", 40'000'000, 3, 0, 0, 0, 1},
        {"a miss", 40'000'000, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        HudWorld w;
        w.Start();
        // Set after Start, which clears the counters.
        Stats::score = c.score;
        Stats::good = c.good;
        Stats::bad = c.bad;
        Stats::miss = c.miss;
        Stats::perfect = 7;
        Stats::purePerfect = 6;
        Stats::combo = 9;
        // Halfway through the song nothing may be written yet.
        ChartLoader::jindutiao = 0.5f;
        w.Frame();
        EXPECT_FALSE(std::filesystem::exists(w.dataFolder() / "LastMark.json")) << c.name;
        ChartLoader::jindutiao = 0.995f;
        // Several frames past the end, so that a banner made in every frame would be counted more
        // than once.
        for (int f = 0; f < 5; ++f) w.Frame();
        EXPECT_EQ(w.Banners("AP"), c.ap) << c.name;
        EXPECT_EQ(w.Banners("FC"), c.fc) << c.name;
        auto text = engine::ReadFile(w.dataFolder() / "LastMark.json");
        ASSERT_TRUE(text.ok()) << c.name;
        // The whole text is compared, so key order and spacing matter. The miss value includes the
        // bads, which also appear on their own: one bad and two misses are written as 3 and 1.
        EXPECT_EQ(*text, "{\"lastScore\":\"" + Stats::ScoreText(c.score) + "\",\"scoreint\":" + std::to_string(c.score) +
                             ",\"maxCombo\":9,\"perfect\":7,\"purePerfect\":6,\"good\":" + std::to_string(c.good) +
                             ",\"miss\":" + std::to_string(c.bad + c.miss) + ",\"bad\":" + std::to_string(c.bad) + "}")
            << c.name;
        // A judgment after the end still reaches the result.
        ++Stats::miss;
        // In the first case the misses go from 3 to 4 and the bads stay at 1, both in memory and
        // in the rewritten file.
        w.Frame();
        EXPECT_EQ(PlayData::LM->miss, c.bad + c.miss + 1) << c.name;
        EXPECT_EQ(PlayData::LM->bad, c.bad) << c.name;
        EXPECT_NE(engine::ReadFile(w.dataFolder() / "LastMark.json")->find("\"miss\":" + std::to_string(c.bad + c.miss + 1)),
                  std::string::npos);
    }
}

}  // namespace
