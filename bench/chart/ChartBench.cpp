// Reading and building a dense chart (8 triangles, 20,000 notes of every kind, 4,000 events,
// four minutes), beside nlohmann::json alone parsing the same text; and one frame of that
// chart in play (auto play, every note spawned, judged and handed back through the pool).
// Run the Release build with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
// The "allocs" counter is heap allocations per iteration.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameStatics.h"
#include "chart/ChartCheck.h"
#include "chart/ChartLoader.h"
#include "chart/TriangleLoader.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"
#include "judge/FingerTouches.h"
#include "judge/Hit.h"
#include "judge/HitParticle.h"
#include "judge/NoteCollider.h"
#include "judge/NoteScript.h"
#include "judge/Stats.h"
#include "state/StaticThings.h"

// Builds one chart as JSON text and gives the same string, through Text(), to four benchmarks.
// Three time growing shares of the load: nlohmann's parser alone, ParseChart, and ParseChart with
// TriangleLoader::BuildFrom. The fourth puts a scene together by hand around eight
// TriangleLoaders, moves the chart time itself and times the engine frame. Chart time, settings
// and judgment counts are static fields shared by the whole process, so BM_PlayFrame resets and
// sets them before it builds its scene. AllocationCount gives a running total, of which only the
// difference between two readings is used.
std::size_t AllocationCount();

namespace {

// Notes and events are shared out evenly, 2,500 notes and 500 events to a triangle; a count that
// does not divide by kTriangles loses its remainder.
constexpr int kTriangles = 8;
constexpr int kNotes = 20000;
constexpr int kEvents = 4000;
constexpr float kLengthMs = 240000;

/// A small deterministic generator, so every run reads the same chart.
struct Lcg {
    std::uint64_t s = 12345;
    std::uint32_t Next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the top 31 bits. The low bits of such a generator repeat quickly (the lowest just
        // alternates), which would show in the % 3, % 4 and % 6 picks below.
        return static_cast<std::uint32_t>(s >> 33);
    }
    // Draws one of 100,000 even steps, lo included: Uniform(-3, 3) with a draw of 50,000 gives -3
    // + 6 * 0.5 = 0.
    float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() % 100000) / 100000.0f; }
};

// Every random value comes from one Lcg in a fixed order, so adding, removing or moving a draw
// changes all of the chart after it, and timings can no longer be compared with earlier runs.
std::string DenseChart() {
    Lcg r;
    nlohmann::ordered_json root;
    root["CanPause"] = true;
    root["charts"] = nlohmann::ordered_json::array();
    const char* kinds[] = {"Tap", "Drag", "Flick", "LN"};
    const char* sides[] = {"Up", "Left", "Right"};
    const char* eventKinds[] = {"X", "Y", "Rotation", "Scale", "Alpha", "SpeedFactor"};
    const char* eases[] = {"Linear", "OutQuad", "InOutSine", "OutBack", "InElastic", "Flash"};
    for (int t = 0; t < kTriangles; ++t) {
        nlohmann::ordered_json e;
        // All five lists are created up front, so a list that receives no entry is still in the
        // text as an empty array.
        for (const char* list : {"notesLeft", "notesRight", "notesDown", "trNotes", "events"})
            e[list] = nlohmann::ordered_json::array();
        const int notes = kNotes / kTriangles;
        for (int i = 0; i < notes; ++i) {
            // Notes come in time order, evenly spaced: 237,000 ms / 2,500 is 94.8 ms apart, from
            // 1,000 ms to about 237,905 ms. Each triangle uses the same times, so notes fall in
            // groups of eight.
            const float time = 1000 + (kLengthMs - 3000) * static_cast<float>(i) / static_cast<float>(notes);
            // Every tenth note goes to trNotes, which makes 250 of a triangle's 2,500; these carry
            // a side in place of a location and kind.
            if (i % 10 == 9) {
                e["trNotes"].push_back({{"hitTime", time}, {"hitSide", sides[r.Next() % 3]}});
                continue;
            }
            const char* kind = kinds[r.Next() % 4];
            nlohmann::ordered_json n = {{"hitTime", time}, {"hitLocationX", r.Uniform(-3, 3)}, {"noteType", kind}};
            if (std::string(kind) == "LN") n["holdTime"] = r.Uniform(150, 800);
            const char* list = i % 3 == 0 ? "notesLeft" : (i % 3 == 1 ? "notesDown" : "notesRight");
            e[list].push_back(n);
        }
        for (int i = 0; i < kEvents / kTriangles; ++i) {
            const char* kind = eventKinds[r.Next() % 6];
            // Starts are drawn at random and not sorted, so unlike the notes the events are out of
            // time order, and events of one kind may overlap.
            const float start = 20 + r.Uniform(0, kLengthMs - 2000);
            nlohmann::ordered_json ev = {{"startTime", start}, {"endTime", start + r.Uniform(100, 2000)},
                                         {"startValue", r.Uniform(-5, 5)}, {"easingType", eases[r.Next() % 6]},
                                         {"endValue", r.Uniform(-5, 5)}, {"eventType", kind}};
            // The general -5 to 5 values are already drawn and are replaced here for the kinds
            // that need a narrower, positive range. SpeedFactor replaces only its start value.
            if (std::string(kind) == "SpeedFactor") ev["startValue"] = r.Uniform(0.8f, 1.5f);
            if (std::string(kind) == "Scale") {
                ev["startValue"] = r.Uniform(8, 12);
                ev["endValue"] = r.Uniform(8, 12);
            }
            if (std::string(kind) == "Alpha") {
                ev["startValue"] = r.Uniform(0.5f, 1);
                ev["endValue"] = r.Uniform(0.5f, 1);
            }
            e["events"].push_back(ev);
        }
        root["charts"].push_back(e);
    }
    root["timingPoints"] = {{{"bpm", 150}, {"beat", 1}, {"time", 0}},
                            {{"bpm", 180}, {"beat", 1}, {"time", 60000}},
                            {{"bpm", 120}, {"beat", 0.5}, {"time", 150000}}};
    return root.dump();
}

// Built on the first call and kept for the process. The benchmarks call it ahead of their timed
// loops, so generating the chart is not measured.
const std::string& Text() {
    static const std::string text = DenseChart();
    return text;
}

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        // The document is destroyed at the end of each pass, so freeing it is part of the measured
        // time.
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

void BM_ParseAndCheckChart(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        auto chart = tovarin::ParseChart(text, "dense");
        if (!chart) state.SkipWithError(chart.error().c_str());
        benchmark::DoNotOptimize(chart);
    }
}
BENCHMARK(BM_ParseAndCheckChart)->Unit(benchmark::kMillisecond);

/// ParseChart, then the build of all eight triangles (records, segments, tempo lines, doubles).
void BM_LoadAndBuild(benchmark::State& state) {
    const std::string& text = Text();
    StaticThings::speed = 100;
    std::size_t records = 0;
    for (auto _ : state) {
        auto chart = tovarin::ParseChart(text, "dense");
        if (!chart) {
            state.SkipWithError(chart.error().c_str());
            // Leaves at once, because the code below dereferences chart.
            break;
        }
        // Zeroed for each pass, so the notes counter read after the loop describes one chart and
        // not the sum of all passes.
        ChartLoader::totalNotes = 0;
        for (int t = 0; t < kTriangles; ++t) {
            TriangleLoader triangle;
            triangle.triangleNumber = t;
            triangle.BuildFrom(*chart);
            records += triangle.NoteStatus.size() + triangle.TempoLines.size();
        }
        benchmark::DoNotOptimize(records);
    }
    state.counters["notes"] = ChartLoader::totalNotes;
}
BENCHMARK(BM_LoadAndBuild)->Unit(benchmark::kMillisecond);

/// One frame of the dense chart in auto play, 120 frames a second, from 20 s in (the pool is
/// warm by then). Every triangle moves its notes and tempo lines, applies its events, and the
/// notes are hit, judged, and handed back with their bursts and markers.
void BM_PlayFrame(benchmark::State& state) {
    // Static fields keep their values from earlier benchmarks and repetitions, so the reset comes
    // first and this run's settings are written after it.
    tovarin::ResetGameStatics();
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    eng.AddService<engine::AudioService>();
    // Room is asked for before the run, since growth during the timed frames would show up in
    // allocs.
    eng.AddService<engine::TweenManager>(eng).Reserve(4096);
    eng.SetTargetFrameRate(120);
    engine::Scene& scene = eng.activeScene();
    StaticThings::speed = 100;
    StaticThings::noteDistance = 400;
    StaticThings::isAutoPlay = true;
    StaticThings::tempoLineLight = 0.5f;

    auto burst = std::make_shared<engine::Template>(engine::Template{"Burst", [](engine::GameObject& g) {
        g.AddComponent<engine::SpriteRenderer>();
        g.AddComponent<HitParticle>().lifetime = 0.5f;
        g.scene().CreateGameObject("Glow", &g.transform()).AddComponent<engine::SpriteRenderer>();
    }});
    auto marker = std::make_shared<engine::Template>(engine::Template{"Marker", [](engine::GameObject& g) {
        g.AddComponent<Hit>();
    }});
    // Captures burst and marker by reference, so both must outlive every frame that can build a
    // note. All five burst fields share one template, so a single prewarmed pool serves every kind
    // of hit.
    auto note = std::make_shared<engine::Template>(engine::Template{"Note", [&](engine::GameObject& g) {
        g.AddComponent<engine::SpriteRenderer>();
        auto& ns = g.AddComponent<NoteScript>();
        ns.HitParticle_Tap_Perfect = ns.HitParticle_Tap_Good = ns.HitParticle_Tap_Double_Perfect =
            ns.HitParticle_Tap_Double_Good = ns.HitParticle_Flick = burst;
        ns.Click_Tap = ns.Click_Flick = marker;
    }});
    auto target = std::make_shared<engine::Template>(engine::Template{"Target", [](engine::GameObject& g) {
        g.AddComponent<engine::BoxCollider>();
        g.AddComponent<NoteCollider>();
    }});
    auto line = std::make_shared<engine::Template>(engine::Template{"Line", [](engine::GameObject& g) {
        g.AddComponent<engine::SpriteRenderer>();
    }});
    scene.CreateGameObject("Main Camera").AddComponent<engine::Camera>();
    for (const char* player : {"TapPlayer", "FlickPlayer", "DragPlayer"})
        scene.CreateGameObject(player).AddComponent<engine::AudioSource>().SetPlayOnAwake(false);
    auto combo = std::make_shared<engine::AnimatorController>("Combo");
    combo->AddState("Idle", 0).Loop();
    combo->AddState("Combo_Out", 0.2f).Next("Idle");
    scene.CreateGameObject("ComboCount").AddComponent<engine::Animator>(combo);
    scene.CreateGameObject("Input").AddComponent<FingerTouches>();

    auto chart = std::make_shared<const ChartsParent>(*tovarin::ParseChart(Text(), "dense"));
    for (int t = 0; t < kTriangles; ++t) {
        engine::GameObject& g = scene.CreateGameObject("Triangle");
        // The children are made before TriangleLoader is added, and the lookup of Picture needs
        // its child to exist. The loader's own fields are filled in after EndConstruction but
        // before the first frame runs.
        scene.BeginConstruction();
        for (const char* name : {"Side0", "Side1", "Side2", "Frame", "Lines", "Picture"})
            scene.CreateGameObject(name, &g.transform());
        g.transform().Find("Picture")->gameObject().AddComponent<engine::SpriteRenderer>();
        g.AddComponent<engine::SortingGroup>();
        auto& tri = g.AddComponent<TriangleLoader>();
        scene.EndConstruction();
        tri.triangleNumber = t;
        tri.chart = chart;
        tri.NoteObject = note;
        tri.NoteColliderObject = target;
        tri.TempoLineObject = line;
    }

    // As the play scene does: objects for the densest moment made in advance.
    auto& pool = engine::ObjectPool::Of(scene);
    pool.Prewarm(scene, *note, 256);
    pool.Prewarm(scene, *target, 128);
    pool.Prewarm(scene, *line, 64);
    pool.Prewarm(scene, *burst, 128);
    pool.Prewarm(scene, *marker, 320);

    float clock = 0;
    // The scene has no ChartLoader, so the chart time is written here, ahead of the frame that
    // reads it. The step must match the target rate of 120 set above.
    const auto step = [&] {
        clock += 1000.0f / 120.0f;
        ChartLoader::runTime = ChartLoader::noteTime = clock;
        eng.Frame();
    };
    while (clock < 20000) step();
    // Read after the warm-up, so allocations made by the setup and the first 20 s are left out.
    const std::size_t before = AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        step();
        ++frames;
        // Stops at 238,000 ms, just after the last note at about 237,905 ms; frames past that
        // would have nothing to judge and would pull the average down.
        if (clock > kLengthMs - 2000) {
            state.SkipWithError("ran past the chart; use fewer iterations");
            break;
        }
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(AllocationCount() - before) /
                                                  static_cast<double>(std::max<std::int64_t>(frames, 1)));
    // Counts judgments from the start of the chart, warm-up included, not only those in the timed
    // frames.
    state.counters["judged"] = Stats::perfect + Stats::good + Stats::miss;
    engine::Log::SetSink({});
}
// The count is fixed because the chart ends: 20,000 frames of 8.33 ms take 166.7 s, so a run goes
// from 20 s to about 187 s.
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
