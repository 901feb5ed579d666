// One frame of the play scene's logic (the whole engine frame: input, the loader's clock, touch
// input, the triangles' events and note passes, judgments in auto play, tweens, HUD, layout)
// while a dense chart plays, and the heap allocations such a frame makes.
//
// The chart is generated here: 8 triangles, notes of every kind spread evenly over its length,
// motion and speed events, a tempo map. The long chart runs four minutes with 20,000 notes and
// 4,000 events; the short one has the same density for 24 seconds (2,000 notes, 400 events),
// so both show the same notes on screen and differ only in the notes still to come. The lane
// length is set so that about 300 notes are on screen (the "onScreen" counter shows how many).
//
//   build/bench/bench/play/bench_play --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameStatics.h"
#include "chart/ChartLoader.h"
#include "chart/TriangleLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "scenes/SceneList.h"
#include "state/StaticThings.h"

std::size_t AllocationCount();

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Random {
    std::uint64_t s;
    explicit Random(std::uint64_t seed) : s(seed) {}
    double Next() {  // 0..1
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) / static_cast<double>(1ULL << 53);
    }
    double Range(double a, double b) { return a + (b - a) * Next(); }
};

json Chart(int notes, int events, double lengthMs) {
    Random rnd(20240611);
    const int triangles = 8;
    json charts = json::array();
    for (int t = 0; t < triangles; ++t) {
        json left = json::array(), right = json::array(), down = json::array(), tr = json::array(), ev = json::array();
        const int n = notes / triangles;
        for (int i = 0; i < n; ++i) {
            double time = 1000 + (lengthMs - 3000) * (i + rnd.Next() * 0.5) / n;
            double kind = rnd.Next();
            json note = {{"hitTime", std::round(time)}, {"hitLocationX", rnd.Range(-3, 3)}, {"holdTime", 0}, {"noteType", "Tap"}};
            if (kind < 0.10) {
                static const char* sides[] = {"Up", "Left", "Right"};
                tr.push_back({{"hitTime", std::round(time)}, {"hitSide", sides[i % 3]}});
                continue;
            }
            note["noteType"] = kind < 0.55 ? "Tap" : kind < 0.70 ? "Drag" : kind < 0.82 ? "Flick" : "LN";
            if (note["noteType"] == "LN") note["holdTime"] = std::round(rnd.Range(200, 800));
            (i % 3 == 0 ? left : i % 3 == 1 ? down : right).push_back(note);
        }
        const int e = events / triangles;
        static const char* kinds[] = {"X", "Y", "Rotation", "Scale", "Alpha", "SpeedFactor"};
        for (int i = 0; i < e; ++i) {
            double start = 500 + (lengthMs - 2000) * i / e;
            const char* kind = kinds[i % 6];
            double a = 0, b = 0;
            if (kind == std::string("X")) a = rnd.Range(-10, 10), b = rnd.Range(-10, 10);
            else if (kind == std::string("Y")) a = rnd.Range(-6, 6), b = rnd.Range(-6, 6);
            else if (kind == std::string("Rotation")) a = rnd.Range(-30, 30), b = rnd.Range(-30, 30);
            else if (kind == std::string("Scale")) a = rnd.Range(8, 12), b = rnd.Range(8, 12);
            else if (kind == std::string("Alpha")) a = rnd.Range(0.6, 1), b = rnd.Range(0.6, 1);
            else a = rnd.Range(0.8, 1.5);
            ev.push_back({{"startTime", std::round(start)}, {"endTime", std::round(start + rnd.Range(200, 1500))},
                          {"startValue", a}, {"easingType", i % 2 ? "OutQuad" : "InOutSine"}, {"endValue", b},
                          {"eventType", kind}});
        }
        charts.push_back({{"notesLeft", left}, {"notesRight", right}, {"notesDown", down}, {"trNotes", tr}, {"events", ev}});
    }
    return {{"CanPause", true}, {"charts", charts}, {"timingPoints", json::array({{{"bpm", 180}, {"beat", 1}, {"time", 0}}})}};
}

void WriteSilence(const fs::path& path, double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 1000), 0.0f);
    auto clip = engine::AudioClip::FromSamples("audio", 1, 1000, std::move(samples));
    auto wav = engine::EncodeWav(*clip, engine::WavFormat::Pcm16);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
}

/// A content folder with the chart as "Charts/Bench<notes>/Ultra".
fs::path Content(int notes, int events, double lengthMs) {
    fs::path root = fs::temp_directory_path() / ("tovarin-bench-play-" + std::to_string(::getpid()));
    fs::path folder = root / "Charts" / ("Bench" + std::to_string(notes));
    if (fs::exists(folder / "Ultra.json")) return root;
    fs::create_directories(folder);
    std::ofstream(folder / "Ultra.json") << Chart(notes, events, lengthMs).dump();
    WriteSilence(folder / "audio.wav", lengthMs / 1000 + 2);
    return root;
}

/// Notes with a spawned object, over every triangle.
int OnScreen(engine::Scene& scene) {
    int n = 0;
    for (TriangleLoader* t : scene.FindObjectsOfType<TriangleLoader>())
        for (const NoteStatus* r : t->NoteStatus) n += r->isInstantiated ? 1 : 0;
    return n;
}

void PlayFrame(benchmark::State& state, int notes, int events, double lengthMs) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    fs::path content = Content(notes, events, lengthMs);
    tovarin::ResetGameStatics();
    engine::RuntimeOptions o;
    o.backend = std::make_unique<engine::HeadlessBackend>(1280, 720);
    o.dataFolder = content / "data";
    o.content.root = content;
    auto runtime = std::make_unique<engine::Runtime>(std::move(o));
    engine::Engine& eng = runtime->engine();
    tovarin::scenes::RegisterAll(eng.scenes());
    eng.scenes().LoadNow("Playing");
    StaticThings::choosedChart = "Bench" + std::to_string(notes);
    StaticThings::difficulty = 2;
    StaticThings::speed = 100;
    StaticThings::noteDistance = 2400;  // 3.6 s of lane: about 300 notes in view
    StaticThings::isAutoPlay = true;
    StaticThings::isSE = true;
    StaticThings::tempoLineLight = 0.5f;
    // Into the middle of the chart: the note pool has grown to the notes in view (the bursts
    // and markers were made for the chart when it loaded).
    eng.RunUntil([] { return ChartLoader::runTime >= 8000; }, 100000);

    std::size_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        std::size_t before = AllocationCount();
        eng.Frame();
        allocations += AllocationCount() - before;
        ++frames;
    }
    state.counters["allocsPerFrame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["onScreen"] = OnScreen(eng.activeScene());
    state.counters["totalNotes"] = ChartLoader::totalNotes;
    runtime.reset();
    tovarin::ResetGameStatics();
    engine::Log::SetSink({});
}

// 1,200 frames (10 s of play) per run: the short chart lasts 24 s.
void BM_PlayFrame_20000Notes(benchmark::State& state) { PlayFrame(state, 20000, 4000, 240000); }
void BM_PlayFrame_2000Notes(benchmark::State& state) { PlayFrame(state, 2000, 400, 24000); }
BENCHMARK(BM_PlayFrame_20000Notes)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrame_2000Notes)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
