// One frame of the play scene drawn by the real renderer at 1280 x 720, offscreen (on a
// machine without a GPU: Mesa's software renderer), waiting for the GPU: the whole engine
// frame of bench_play plus drawing. The chart is bench_play's 20,000-note chart; the lane
// length sets how many notes are on screen (the "onScreen" counter): 800, 2400 and 8000 give
// about 100, 300 and 1,000. Counters per frame: draw calls, blits (image passes), heap
// allocations.
//
// BM_PlayFrameDrawnIdleEffects: the same at lane length 2400 with an effect timeline of four
// effects that stay at strength 0 (played outside story mode, its passes are attached at 0).
//
// BM_PlayFrameDrawnFeedback: the same at lane length 2400 with the hit feedback off (0) and
// with all of it on (1: judgment captions, running accuracy, hit-error bar), side by side.
//
// With TOVARIN_BENCH_PICTURES=DIR set, the last frame of each case is written to
// DIR/play-<lane length>.png, so pictures before and after a renderer change can be compared.
//
//   build/rel/bench/play/bench_play_render --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "OffscreenBackend.h"
#include "PlayContent.h"
#include "chart/ChartLoader.h"
#include "engine/render/Graphics.h"
#include "engine/render/PngImage.h"
#include "state/StaticThings.h"

std::size_t AllocationCount();

namespace {

constexpr int kWidth = 1280, kHeight = 720;

void WritePicture(int laneLength) {
    const char* dir = std::getenv("TOVARIN_BENCH_PICTURES");
    if (!dir) return;
    auto picture = engine::Graphics::ReadPixels(nullptr);
    if (!picture) return;
    const auto png = engine::EncodePng(*picture);
    std::ofstream(std::string(dir) + "/play-" + std::to_string(laneLength) + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

/// `feedback`: every hit-feedback switch set to it; none: the first-run switches.
void PlayFrameDrawn(benchmark::State& state, int laneLength, bool idleEffects, std::optional<bool> feedback = {}) {
    auto made = benchsupport::MakeOffscreenBackend(kWidth, kHeight);
    if (!made) {
        state.SkipWithError("no GL ES 3.0 context offscreen");
        return;
    }
    engine::SdlBackend* backend = made.get();
    // The frames before the measured ones run without drawing.
    bool draw = false;
    backend->wantsFrame = [&draw] { return draw; };
    const playbench::ChartSize size{20000, 4000, 240000, idleEffects};
    auto runtime = playbench::OpenRuntime(size, std::move(made));
    engine::Engine& eng = runtime->engine();
    eng.scenes().LoadNow("Playing");
    playbench::ChooseChart(size, laneLength);
    if (feedback) StaticThings::showJudgeText = StaticThings::showAccuracy = StaticThings::showErrorBar = *feedback;
    eng.RunUntil([] { return ChartLoader::runTime >= 8000; }, 100000);
    draw = true;
    // Pictures and glyphs on the GPU (the combo's pulse shows digits at many sizes), lists grown.
    eng.RunFrames(240);

    std::size_t allocations = 0;
    std::int64_t frames = 0;
    double drawCalls = 0, blits = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        eng.Frame();
        allocations += AllocationCount() - before;
        backend->device().Finish();
        drawCalls += engine::Graphics::lastFrameStats().drawCalls;
        blits += engine::Graphics::lastFrameStats().blits;
        ++frames;
    }
    const auto perFrame = [frames](double v) { return v / static_cast<double>(std::max<std::int64_t>(frames, 1)); };
    state.counters["drawCalls"] = perFrame(drawCalls);
    state.counters["blits"] = perFrame(blits);
    state.counters["allocsPerFrame"] = perFrame(static_cast<double>(allocations));
    state.counters["onScreen"] = playbench::NotesOnScreen(eng);
    WritePicture(laneLength + (idleEffects ? 1 : 0) + (feedback && *feedback ? 2 : 0));
    playbench::CloseRuntime(runtime);
}
void BM_PlayFrameDrawn(benchmark::State& state) { PlayFrameDrawn(state, static_cast<int>(state.range(0)), false); }
void BM_PlayFrameDrawnIdleEffects(benchmark::State& state) { PlayFrameDrawn(state, 2400, true); }
BENCHMARK(BM_PlayFrameDrawn)->Arg(800)->Arg(2400)->Arg(8000)->Iterations(240)->Unit(benchmark::kMillisecond);
void BM_PlayFrameDrawnFeedback(benchmark::State& state) { PlayFrameDrawn(state, 2400, false, state.range(0) != 0); }
BENCHMARK(BM_PlayFrameDrawnIdleEffects)->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrameDrawnFeedback)->Arg(0)->Arg(1)->Iterations(240)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
