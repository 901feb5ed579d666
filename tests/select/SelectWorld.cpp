#include "SelectWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "scenes/SceneList.h"
#include "select/Chosen.h"
#include "select/ChosenTriangle.h"
#include "select/ReadChartList.h"
#include "app/GameStatics.h"
#include "support/UiProbe.h"
#include "state/Settings.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"

namespace selecttest {
namespace fs = std::filesystem;

namespace {

constexpr int kFixtureSongs = 15;


void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

/// A short silent preview, so that focus changes load and play a real clip.
std::string SilentWav() {
    std::vector<float> samples(4410, 0.0f);
    auto clip = engine::AudioClip::FromSamples("preview", 1, 44100, std::span<const float>(samples));
    std::vector<std::uint8_t> bytes = engine::EncodeWav(*clip, engine::WavFormat::Pcm16);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

Profile ProfileWith(int level, int coins) {
    Profile p = tovarin::FirstRunProfile(kFixtureSongs);
    p.Unlocked.assign(kFixtureSongs, level);
    p.coins = coins;
    return p;
}

Save SaveWith(int slots) {
    Save s;
    s.Scores.resize(216);
    for (auto& song : s.Scores) song.scores.resize(static_cast<std::size_t>(slots));
    return s;
}

SelectWorld::SelectWorld(Options options) : options_(std::move(options)) {
    tovarin::ResetGameStatics();
    folder_ = testsupport::FreshTestFolder("tovarin-select");
    data_ = folder_ / "data";
    overlay_ = folder_ / "content";
    const std::string wav = SilentWav();
    for (int i = 0; i < kFixtureSongs; ++i) WriteFile(overlay_ / "Charts" / "Test" / ("s" + std::to_string(i)) / "preview.wav", wav);
    WriteFile(overlay_ / "Charts" / "Test" / "unknown" / "preview.wav", wav);

    Settings settings = tovarin::FirstRunSettings(4);
    settings.Chart = options_.chart;
    if (!options_.memory.empty()) settings.EachSongID = options_.memory;
    if (!options_.songSelected.empty()) settings.SongSelected = options_.songSelected;
    WriteFile(data_ / "Settings.json", engine::ToJson(settings));

    auto backend = std::make_unique<engine::HeadlessBackend>(options_.width, options_.height);
    backend_ = backend.get();
    engine::RuntimeOptions ro;
    ro.backend = std::move(backend);
    ro.dataFolder = data_;
    ro.content.root = fs::path(TOVARIN_TEST_FIXTURES) / "select" / "content";
    ro.content.overlays = {overlay_};
    ro.targetFrameRate = 60;
    runtime_ = std::make_unique<engine::Runtime>(std::move(ro));
    tovarin::scenes::RegisterAll(engine().scenes());
    tovarin::scenes::RegisterTemplates(runtime_->content());
    if (options_.profile) engine::PlayerPrefs::SetString("Profile", engine::ToJson(*options_.profile));
    if (options_.save) engine::PlayerPrefs::SetString("save", engine::ToJson(*options_.save));
    StaticThings::chosenChapterID = options_.chapter;
    Open();
}

SelectWorld::~SelectWorld() {
    runtime_->Shutdown();
    runtime_.reset();
    tovarin::ResetGameStatics();
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

void SelectWorld::Open() {
    ASSERT_TRUE(engine().scenes().LoadNow("SongChoose"));
    ASSERT_TRUE(StaticThings::contentError.empty()) << StaticThings::contentError;
    Frame();
}

engine::Scene& SelectWorld::scene() { return runtime_->engine().activeScene(); }

void SelectWorld::Frame(int count) { engine().RunFrames(count); }

void SelectWorld::Touch(int id, engine::TouchPhase phase, engine::Vector2 at) {
    backend_->Inject(engine::TouchEvent{id, phase, at});
}

void SelectWorld::Drag(engine::Vector2 from, float dy) {
    Touch(0, engine::TouchPhase::Began, from);
    Frame();
    Touch(0, engine::TouchPhase::Moved, {from.x, from.y + dy});
    Frame();
    Touch(0, engine::TouchPhase::Ended, {from.x, from.y + dy});
    Frame(2);
}

void SelectWorld::Tap(engine::Vector2 at) {
    Touch(0, engine::TouchPhase::Began, at);
    Frame();
    Touch(0, engine::TouchPhase::Ended, at);
    Frame();
}

engine::Vector2 SelectWorld::TilePoint(int n) const {
    auto* wheel = runtime_->engine().activeScene().FindObjectOfType<ReadChartList>();
    engine::Camera* cam = engine::Camera::main();
    if (!wheel || !cam || n < 0 || static_cast<std::size_t>(n) >= wheel->ChosenTriangles.size()) {
        ADD_FAILURE() << "no tile " << n;
        return {};
    }
    const engine::Vector3 p = cam->WorldToScreenPoint(wheel->ChosenTriangles[static_cast<std::size_t>(n)]->transform().position());
    return {p.x, p.y};
}

engine::GameObject* SelectWorld::Find(const std::string& path) const {
    return runtime_->engine().activeScene().FindIncludingInactive(path);
}

std::string SelectWorld::TextOf(const std::string& path) const {
    engine::GameObject* g = Find(path);
    auto* text = g ? g->GetComponent<engine::Text>() : nullptr;
    if (!text) {
        ADD_FAILURE() << "no label " << path;
        return {};
    }
    return text->text();
}

Profile SelectWorld::StoredProfile() const {
    auto parsed = engine::ParseRecord<Profile>(engine::PlayerPrefs::GetString("Profile"), "Profile");
    if (!parsed) {
        ADD_FAILURE() << parsed.error();
        return {};
    }
    return *parsed;
}

int SelectWorld::ToastCount() const {
    int n = 0;
    for (engine::Transform* root : runtime_->engine().activeScene().RootTransforms())
        n += root->gameObject().name == "Tips" ? 1 : 0;
    return n;
}

}  // namespace selecttest
