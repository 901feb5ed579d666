#include "ScoreWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "judge/PlayData.h"
#include "scenes/Score.h"
#include "scenes/SceneList.h"
#include "scenes/TipsTemplate.h"
#include "app/GameStatics.h"
#include "support/UiProbe.h"
#include "state/Settings.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"

namespace scoretest {
namespace fs = std::filesystem;

namespace {

constexpr int kFixtureSongs = 15;


}  // namespace

LastMark Mark(int score, int maxCombo, int perfect, int good, int miss, int pure) {
    LastMark m;
    m.scoreint = score;
    std::string digits = std::to_string(score);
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
    s.Scores[static_cast<std::size_t>(song)].scores[static_cast<std::size_t>(difficulty)].score = score;
    s.Scores[static_cast<std::size_t>(song)].scores[static_cast<std::size_t>(difficulty)].rank = rank;
    return s;
}

ScoreWorld::ScoreWorld(Play play) : play_(std::move(play)) {
    tovarin::ResetGameStatics();
    folder_ = testsupport::FreshTestFolder("tovarin-score");
    data_ = folder_ / "data";
    fs::create_directories(data_);
    Settings settings = tovarin::FirstRunSettings(4);
    settings.Auto = play_.autoPlay;
    std::ofstream(data_ / "Settings.json", std::ios::binary) << engine::ToJson(settings);

    auto backend = std::make_unique<engine::HeadlessBackend>(play_.width, play_.height);
    backend_ = backend.get();
    engine::RuntimeOptions ro;
    ro.backend = std::move(backend);
    ro.dataFolder = data_;
    ro.content.root = fs::path(TOVARIN_TEST_FIXTURES) / "select" / "content";
    ro.targetFrameRate = 60;
    runtime_ = std::make_unique<engine::Runtime>(std::move(ro));
    // Only the results scene is real; where it leads stands empty.
    auto& scenes = engine().scenes();
    scenes.Register(4, "SongChoose", [](engine::Scene&) {});
    scenes.Register(5, "Main", [](engine::Scene&) {});
    if (play_.storyMap) scenes.Register(6, "Plots", [](engine::Scene&) {});
    scenes.Register(tovarin::scenes::kScoreBuildIndex, tovarin::scenes::kScoreScene, tovarin::scenes::BuildScore);
    tovarin::scenes::RegisterTemplates(runtime_->content());
    if (play_.profile) engine::PlayerPrefs::SetString("Profile", engine::ToJson(*play_.profile));
    if (play_.save) engine::PlayerPrefs::SetString("save", engine::ToJson(*play_.save));
    Reopen();
}

ScoreWorld::~ScoreWorld() {
    runtime_->Shutdown();
    runtime_.reset();
    tovarin::ResetGameStatics();
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

void ScoreWorld::Apply() {
    PlayData::LM = play_.result;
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
    ASSERT_TRUE(engine().scenes().LoadNow(tovarin::scenes::kScoreScene));
    ASSERT_TRUE(StaticThings::contentError.empty()) << StaticThings::contentError;
    Frame();
}

void ScoreWorld::Frame(int count) { engine().RunFrames(count); }

engine::GameObject* ScoreWorld::Find(const std::string& path) const {
    return runtime_->engine().activeScene().FindIncludingInactive(path);
}

std::string ScoreWorld::TextOf(const std::string& name) const {
    engine::GameObject* g = Find(name);
    auto* text = g ? g->GetComponent<engine::Text>() : nullptr;
    if (!text) {
        ADD_FAILURE() << "no label " << name;
        return {};
    }
    return text->text();
}

std::string ScoreWorld::SpriteOf(const std::string& name) const {
    engine::GameObject* g = Find(name);
    auto* image = g ? g->GetComponent<engine::Image>() : nullptr;
    if (!image) {
        ADD_FAILURE() << "no image " << name;
        return {};
    }
    return image->sprite ? image->sprite->name : std::string();
}

engine::Rect ScoreWorld::ScreenRect(const std::string& name) const { return testsupport::ScreenRectOf(Find(name), name); }

float ScoreWorld::AlphaOf(const std::string& name, bool group) const {
    engine::GameObject* g = Find(name);
    if (group) {
        auto* canvasGroup = g ? g->GetComponent<engine::CanvasGroup>() : nullptr;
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
    for (int i = 0; i < 120; ++i) {
        Frame();
        if (engine().activeScene().name() != tovarin::scenes::kScoreScene) return engine().activeScene().buildIndex();
    }
    return -1;
}

std::optional<Profile> ScoreWorld::StoredProfile() const {
    if (!engine::PlayerPrefs::HasKey("Profile")) return std::nullopt;
    auto parsed = engine::ParseRecord<Profile>(engine::PlayerPrefs::GetString("Profile"), "Profile");
    if (!parsed) ADD_FAILURE() << parsed.error();
    return parsed ? std::optional<Profile>(*parsed) : std::nullopt;
}

std::optional<Save> ScoreWorld::StoredSave() const {
    if (!engine::PlayerPrefs::HasKey("save")) return std::nullopt;
    auto parsed = engine::ParseRecord<Save>(engine::PlayerPrefs::GetString("save"), "save");
    if (!parsed) ADD_FAILURE() << parsed.error();
    return parsed ? std::optional<Save>(*parsed) : std::nullopt;
}

}  // namespace scoretest
