/*
 * Runs chart and judgment code on a headless engine whose scene is assembled by hand, in a
 * temporary folder that lasts as long as the world. The constructor resets the game statics,
 * starts the runtime and defines templates whose build functions attach the components and
 * references the play code uses. AddTriangle then parses a chart and hands it to a new instance of
 * the triangle template. Time belongs to the test: SetClock writes ChartLoader's static clock,
 * Frame steps the engine, and RunClock alternates the two.
 */
#include "support/PlayWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "app/GameStatics.h"
#include "chart/ChartCheck.h"
#include "chart/ChartLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "judge/Hit.h"
#include "judge/HitParticle.h"
#include "judge/NoteCollider.h"
#include "judge/NoteScript.h"
#include "state/StaticThings.h"

namespace test {

namespace fs = std::filesystem;

PlayWorld::PlayWorld() {
    tovarin::ResetGameStatics();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep test programs running side by side apart. Worlds made in
    // one test share this path, and each constructor empties it, so keep one alive at a time.
    folder_ = fs::temp_directory_path() /
              ("tovarin-play-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "world"));
    fs::remove_all(folder_);
    fs::create_directories(contentFolder());

    engine::RuntimeOptions o;
    auto backend = std::make_unique<engine::HeadlessBackend>(1280, 720);
    // The options, and then the runtime, take ownership of the backend, so this raw pointer is
    // taken before the move and is valid only while runtime_ lives.
    backend_ = backend.get();
    o.backend = std::move(backend);
    o.dataFolder = dataFolder();
    o.content.root = contentFolder();
    runtime_ = std::make_unique<engine::Runtime>(std::move(o));

    // Set after ResetGameStatics so that the reset cannot overwrite them; a test that needs other
    // values assigns them once the world exists.
    StaticThings::speed = 100;
    StaticThings::noteDistance = 400;
    StaticThings::tempoLineLight = 0.5f;

    burst = std::make_shared<engine::Template>(engine::Template{"Burst", [](engine::GameObject& root) {
        root.AddComponent<engine::SpriteRenderer>();
        root.AddComponent<HitParticle>();
        root.scene().CreateGameObject("Glow", &root.transform()).AddComponent<engine::SpriteRenderer>();
    }});
    marker = std::make_shared<engine::Template>(engine::Template{"Marker", [](engine::GameObject& root) {
        root.AddComponent<Hit>();
    }});
    // Captures this rather than the templates, so burst and marker are read when a note is built:
    // the world must still exist then, and a test that replaces either member changes the notes
    // built later.
    note = std::make_shared<engine::Template>(engine::Template{"Note", [this](engine::GameObject& root) {
        root.AddComponent<engine::SpriteRenderer>();
        auto& ns = root.AddComponent<NoteScript>();
        ns.HitParticle_Tap_Perfect = ns.HitParticle_Tap_Good = burst;
        ns.HitParticle_Tap_Double_Perfect = ns.HitParticle_Tap_Double_Good = burst;
        ns.HitParticle_Flick = burst;
        ns.Click_Tap = ns.Click_Flick = marker;
    }});
    collider = std::make_shared<engine::Template>(engine::Template{"Target", [](engine::GameObject& root) {
        root.AddComponent<engine::BoxCollider>();
        root.AddComponent<NoteCollider>();
    }});
    tempoLine = std::make_shared<engine::Template>(engine::Template{"TempoLine", [](engine::GameObject& root) {
        root.AddComponent<engine::SpriteRenderer>();
    }});
    triangle = std::make_shared<engine::Template>(engine::Template{"Triangle", [this](engine::GameObject& root) {
        engine::Scene& s = root.scene();
        auto& t = root.AddComponent<TriangleLoader>();
        root.AddComponent<engine::SortingGroup>();
        // The children must exist before the lookup of Picture below, which dereferences the
        // result of Find without a check.
        for (const char* name : {"Side0", "Side1", "Side2", "Frame", "TempoLines", "Picture"})
            s.CreateGameObject(name, &root.transform());
        root.transform().Find("Picture")->gameObject().AddComponent<engine::SpriteRenderer>();
        t.NoteObject = note;
        t.NoteColliderObject = collider;
        t.TempoLineObject = tempoLine;
    }});

    engine::GameObject& cam = scene().CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    // Ten units back along z, which puts objects at z 0 in front of the camera.
    cam.transform().SetPosition({0, 0, -10});
    camera_ = &cam.AddComponent<engine::Camera>();
}

PlayWorld::~PlayWorld() {
    // The runtime goes first, while the statics and the folder that its objects may use are still
    // there.
    runtime_.reset();
    tovarin::ResetGameStatics();
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing, which would end the
    // program from a destructor.
    fs::remove_all(folder_, ec);
}

void PlayWorld::WriteContent(const std::string& relativePath, const std::string& bytes) {
    const fs::path path = contentFolder() / relativePath;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // caller goes on. Binary mode keeps the WAV bytes unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}

void PlayWorld::WriteMusic(const std::string& folder, double seconds) {
    const int rate = 8000;
    // One channel at 8000 samples a second: 2 seconds give 16000 zeros, and a fraction of a sample
    // is cut off.
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate), 0.0f);
    auto clip = engine::AudioClip::FromSamples("audio", 1, rate, std::move(samples));
    const std::vector<std::uint8_t> wav = engine::EncodeWav(*clip, engine::WavFormat::Pcm16);
    WriteContent("Charts/" + folder + "/audio.wav", std::string(wav.begin(), wav.end()));
}

TriangleLoader& PlayWorld::AddTriangle(const std::string& chartJson, int number) {
    auto parsed = tovarin::ParseChart(chartJson, "test chart");
    // EXPECT rather than ASSERT, because a function that returns a reference cannot leave early
    // with ASSERT. After a failed parse the triangle is still returned, without the parsed chart.
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    engine::GameObject& g = scene().Instantiate(*triangle);
    auto& t = *g.GetComponent<TriangleLoader>();
    t.triangleNumber = number;
    t.chartName = "test chart";
    if (parsed.ok()) t.chart = std::make_shared<const ChartsParent>(std::move(*parsed));
    return t;
}

void PlayWorld::SetClock(float ms) {
    ChartLoader::runTime = ms;
    ChartLoader::noteTime = ms;
}

void PlayWorld::Frame() { engine().Frame(); }

void PlayWorld::RunClock(float fromMs, float toMs, float stepMs) {
    // Both ends are included: from 0 to 100 by 50 runs frames at 0, 50 and 100, while by 30 the
    // last is at 90. The step must be above zero or the loop does not end.
    for (float t = fromMs; t <= toMs; t += stepMs) {
        SetClock(t);
        Frame();
    }
}

std::string OneTriangle(const std::string& members, const std::string& timingPoints) {
    std::string entry;
    for (const char* key : {"notesLeft", "notesRight", "notesDown", "trNotes", "events"}) {
        // The quotes are part of the search, so only a whole key counts as given. Members holding
        // just notesLeft get empty arrays for the other four keys.
        if (members.find(std::string("\"") + key + "\"") != std::string::npos) continue;
        entry += std::string("\"") + key + "\":[],";
    }
    entry += members;
    // With empty members the text ends in the comma of the last filler array, which JSON does not
    // allow before the closing brace.
    if (!entry.empty() && entry.back() == ',') entry.pop_back();
    return R"({"charts":[{)" + entry + R"(}],"timingPoints":)" + timingPoints + "}";
}

}  // namespace test
