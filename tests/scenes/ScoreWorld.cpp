/*
 * Puts the real results scene on a headless engine after a described play and lets a test read it
 * or leave it. Construction runs in a fixed order: the settings file, the engine with its scenes,
 * the optional stored records, then the first opening. The play is kept, so a reopening fills the
 * same shared statics again but leaves the settings and records as the scene last stored them. The
 * readers turn a missing object into a recorded test failure and a fallback value, so the test
 * goes on.
 */
#include "ScoreWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/JsonRecord.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "judge/PlayData.h"
#include "scenes/SceneList.h"
#include "scenes/Score.h"
#include "state/Settings.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"

namespace scoretest {

namespace {

constexpr int kFixtureSongs = 15;

}  // namespace

LastMark Mark(int score, int maxCombo, int perfect, int good, int miss, int pure) {
    LastMark m;
    m.scoreint = score;
    std::string digits = std::to_string(score);
    // Pads to eight digits, so 950000 becomes "00950000". The size test also keeps the unsigned
    // subtraction from wrapping when a score is longer than eight digits.
    if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
    m.lastScore = digits;
    m.maxCombo = maxCombo;
    m.perfect = perfect;
    m.purePerfect = pure;
    m.good = good;
    m.miss = miss;
    return m;
}

Profile ProfileWith(int level, int coins) {
    Profile p = tovarin::FirstRunProfile(kFixtureSongs);
    p.Unlocked.assign(kFixtureSongs, level);
    p.coins = coins;
    return p;
}

Save SaveWith(int song, int difficulty, int score, float rank) {
    Save s = tovarin::FirstRunSave(kFixtureSongs);
    // Both indices are unchecked: the song must be below the fixture's 15, and a negative value
    // would turn into a huge index in the cast.
    s.Scores[static_cast<std::size_t>(song)].scores[static_cast<std::size_t>(difficulty)].score = score;
    s.Scores[static_cast<std::size_t>(song)].scores[static_cast<std::size_t>(difficulty)].rank = rank;
    return s;
}

ScoreWorld::ScoreWorld(Play play) : SceneProbe("tovarin-score"), play_(std::move(play)) {
    Settings settings = tovarin::FirstRunSettings(4);
    settings.Auto = play_.autoPlay;
    settings.Offset = play_.offset;
    WriteData("Settings.json", engine::ToJson(settings));
    // Only the results scene is real; where it leads stands empty.
    const bool storyMap = play_.storyMap;
    Start({.width = play_.width,
           .height = play_.height,
           .content = testsupport::Fixture("select/content"),
           .scenes = [storyMap](engine::SceneManager& scenes) {
               scenes.Register(4, "SongChoose", [](engine::Scene&) {});
               scenes.Register(5, "Main", [](engine::Scene&) {});
               if (storyMap) scenes.Register(6, "Plots", [](engine::Scene&) {});
               scenes.Register(tovarin::scenes::kScoreBuildIndex, tovarin::scenes::kScoreScene, tovarin::scenes::BuildScore);
           }});
    // Stored before the first opening, so the scene finds them there; without one, nothing is
    // written under that key.
    if (play_.profile) Store("Profile", *play_.profile);
    if (play_.save) Store("save", *play_.save);
    Reopen();
}

void ScoreWorld::Apply() {
    PlayData::LM = play_.result;
    PlayData::hits = play_.hits;
    // The offset the play was judged with, not the current setting, which is deliberately not
    // touched here. A play at 5 ms with a mean of +30 suggests 35, and still does when reopened
    // after 35 was stored.
    PlayData::hitsOffset = play_.offset;
    StaticThings::chosenSongID = play_.song;
    StaticThings::difficulty = play_.difficulty;
    StaticThings::songLevel = play_.level;
    StaticThings::chartDisplayName = "Song " + std::to_string(play_.song);
    StaticThings::SongToUnlock = play_.songToUnlock;
    StaticThings::isPlotMode = play_.plotMode;
    StaticThings::ToScene = play_.redirection;
}

void ScoreWorld::Reopen() {
    Apply();
    Open(tovarin::scenes::kScoreScene);
}

std::string ScoreWorld::SpriteOf(const std::string& name) const {
    engine::GameObject* g = Find(name);
    auto* image = g ? g->GetComponent<engine::Image>() : nullptr;
    if (!image) {
        ADD_FAILURE() << "no image " << name;
        return {};
    }
    // An image without a sprite is a valid answer and gives "" with no failure, unlike a missing
    // image above.
    return image->sprite ? image->sprite->name : std::string();
}

float ScoreWorld::AlphaOf(const std::string& name, bool group) const {
    engine::GameObject* g = Find(name);
    if (group) {
        auto* canvasGroup = g ? g->GetComponent<engine::CanvasGroup>() : nullptr;
        // The fallback of -1 lies outside the range of an alpha, so it can't pass for a real
        // reading.
        if (!canvasGroup) ADD_FAILURE() << "no canvas group " << name;
        return canvasGroup ? canvasGroup->alpha : -1;
    }
    auto* image = g ? g->GetComponent<engine::Image>() : nullptr;
    if (!image) ADD_FAILURE() << "no image " << name;
    return image ? image->color.a : -1;
}

int ScoreWorld::LeaveBack() {
    engine::GameObject* back = Find("Back");
    auto* button = back ? back->GetComponent<engine::Button>() : nullptr;
    if (!button) {
        ADD_FAILURE() << "no return control";
        return -1;
    }
    button->Press();
    // The scene need not change on the frame of the press, so its name is checked after each of up
    // to 120 frames. Running out gives -1 without recording a failure; the caller has to check the
    // result.
    for (int i = 0; i < 120; ++i) {
        Frame();
        if (scene().name() != tovarin::scenes::kScoreScene) return scene().buildIndex();
    }
    return -1;
}

}  // namespace scoretest
