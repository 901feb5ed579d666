/*
 * Builds the selection screen for a test, drives it by touch and reads back what it shows and
 * stores. The constructor lays out preview and settings files, starts the engine, stores the
 * records and picks the chapter, and only then opens the scene, so the screen's first frame
 * already sees them all. A missing tile or profile is reported as a non-fatal test failure, and
 * the test goes on with a default value.
 */
#include "SelectWorld.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/storage/JsonRecord.h"
#include "select/Chosen.h"
#include "select/ChosenTriangle.h"
#include "select/ReadChartList.h"
#include "state/Settings.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"

namespace selecttest {

namespace {

constexpr int kFixtureSongs = 15;

/// A short silent preview, so that focus changes load and play a real clip.
std::string SilentWav() {
    // 4410 samples at 44100 Hz in one channel last 0.1 s.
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
    // More entries than the 15 fixture songs, so a test can give a rank to an index such as 200.
    s.Scores.resize(216);
    for (auto& song : s.Scores) song.scores.resize(static_cast<std::size_t>(slots));
    return s;
}

SelectWorld::SelectWorld(Options options) : SceneProbe("tovarin-select"), options_(std::move(options)) {
    const std::string wav = SilentWav();
    for (int i = 0; i < kFixtureSongs; ++i) WriteContent("Charts/Test/s" + std::to_string(i) + "/preview.wav", wav);
    WriteContent("Charts/Test/unknown/preview.wav", wav);

    Settings settings = tovarin::FirstRunSettings(4);
    settings.Chart = options_.chart;
    // An empty list keeps the first-run wheel positions.
    if (!options_.memory.empty()) settings.EachSongID = options_.memory;
    WriteData("Settings.json", engine::ToJson(settings));

    Start({.width = options_.width, .height = options_.height, .content = testsupport::Fixture("select/content")});
    if (options_.profile) Store("Profile", *options_.profile);
    if (options_.save) Store("save", *options_.save);
    StaticThings::chosenChapterID = options_.chapter;
    Open();
}

void SelectWorld::Open() { SceneProbe::Open("SongChoose"); }

// Each phase gets its own frame, so the screen sees press, move and lift separately. A positive
// `dy` goes up: from y 300 with 200 the finger lifts at 500. With 0 the finger stays in place,
// which makes a tap.
void SelectWorld::Drag(engine::Vector2 from, float dy) {
    Touch(0, engine::TouchPhase::Began, from);
    Frame();
    Touch(0, engine::TouchPhase::Moved, {from.x, from.y + dy});
    Frame();
    Touch(0, engine::TouchPhase::Ended, {from.x, from.y + dy});
    Frame(2);
}

engine::Vector2 SelectWorld::TilePoint(int n) const {
    auto* wheel = scene().FindObjectOfType<ReadChartList>();
    engine::Camera* cam = engine::Camera::main();
    // `n < 0` is tested before the cast, which would turn -1 into a huge index.
    if (!wheel || !cam || n < 0 || static_cast<std::size_t>(n) >= wheel->ChosenTriangles.size()) {
        ADD_FAILURE() << "no tile " << n;
        return {};
    }
    // The tile's position at this moment: while tiles still glide, the point soon goes stale, so
    // run frames first.
    const engine::Vector3 p = cam->WorldToScreenPoint(wheel->ChosenTriangles[static_cast<std::size_t>(n)]->transform().position());
    return {p.x, p.y};
}

Profile SelectWorld::StoredProfile() const {
    std::optional<Profile> stored = Stored<Profile>("Profile");
    if (!stored) ADD_FAILURE() << "no stored profile";
    return stored.value_or(Profile{});
}

int SelectWorld::ToastCount() const {
    int n = 0;
    // Only root objects are counted; one named "Tips" under a parent is not.
    for (engine::Transform* root : scene().RootTransforms()) n += root->gameObject().name == "Tips" ? 1 : 0;
    return n;
}

}  // namespace selecttest
