// One frame of the play scene's logic (the whole engine frame: input, the loader's clock, touch
// input, the triangles' events and note passes, judgments in auto play, tweens, HUD, layout)
// while a dense chart plays, and the heap allocations such a frame makes.
//
// The charts are generated (PlayContent.h). The long chart runs four minutes with 20,000 notes and
// 4,000 events; the short one has the same density for 24 seconds (2,000 notes, 400 events),
// so both show the same notes on screen and differ only in the notes still to come. The lane
// length is set so that about 300 notes are on screen (the "onScreen" counter shows how many).
// Each runs without the hit feedback and with all of it on (judgment captions, the running
// accuracy and the hit-error bar), side by side in one run.
//
//   build/rel/bench/play/bench_play --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdint>

#include "PlayContent.h"
#include "chart/ChartLoader.h"
#include "engine/core/Engine.h"
#include "state/StaticThings.h"

std::size_t AllocationCount();

namespace {

enum class Feedback { Off, On };

void PlayFrame(benchmark::State& state, int notes, int events, double lengthMs, Feedback feedback) {
    const playbench::ChartSize size{notes, events, lengthMs};
    auto runtime = playbench::OpenRuntime(size);
    engine::Engine& eng = runtime->engine();
    eng.scenes().LoadNow("Playing");
    playbench::ChooseChart(size, 2400);  // 3.6 s of lane: about 300 notes in view
    const bool on = feedback == Feedback::On;
    StaticThings::showJudgeText = StaticThings::showAccuracy = StaticThings::showErrorBar = on;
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
    state.counters["onScreen"] = playbench::NotesOnScreen(eng);
    state.counters["totalNotes"] = ChartLoader::totalNotes;
    playbench::CloseRuntime(runtime);
}

// 1,200 frames (10 s of play) per run: the short chart lasts 24 s.
void BM_PlayFrame_20000Notes(benchmark::State& state) { PlayFrame(state, 20000, 4000, 240000, Feedback::Off); }
void BM_PlayFrame_20000Notes_Feedback(benchmark::State& state) { PlayFrame(state, 20000, 4000, 240000, Feedback::On); }
void BM_PlayFrame_2000Notes(benchmark::State& state) { PlayFrame(state, 2000, 400, 24000, Feedback::Off); }
void BM_PlayFrame_2000Notes_Feedback(benchmark::State& state) { PlayFrame(state, 2000, 400, 24000, Feedback::On); }
BENCHMARK(BM_PlayFrame_20000Notes)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrame_20000Notes_Feedback)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrame_2000Notes)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrame_2000Notes_Feedback)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
