// Starting a chart in the play scene, drawn by the real renderer offscreen (as
// bench_play_render): every frame from the scene load through the 120-frame wait, the load,
// the triangles' build, until two seconds of play, each timed with the GPU finished. Charts of
// one density (bench_play's) and 2,000, 20,000 and 200,000 notes (24 s, 4 min, 40 min), so
// the same notes are on screen and only the work that grows with the chart differs.
// Around the start (from 20 frames before the load to the end of the run): longest_ms (the
// longest frame), median_ms (the median frame), ratio (longest / median); load_ms (the frame
// the chart is read in), build_ms (the longest frame from that one until the play clock runs:
// the load and the triangles' build); first_ms (the scene's first frame, which builds it).
//
//   build/rel/bench/play/bench_play_load --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "PlayContent.h"
#include "chart/ChartLoader.h"
#include "engine/font/Font.h"
#include "engine/platform/SdlBackend.h"
#include "engine/ui/Text.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

void BM_StartChart(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    const playbench::ChartSize size{notes, notes / 5, 240000.0 * notes / 20000};
    playbench::Content(size);  // written before timing
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::vector<double> frames;
    double longest = 0, median = 0, load = 0, build = 0, first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::SdlBackendOptions so;
        so.window.width = kWidth;
        so.window.height = kHeight;
        so.window.hidden = true;
        so.window.allowOffscreen = true;
        so.virtualClock = true;
        so.offscreenScreen = true;
        auto made = engine::SdlBackend::Create(so);
        if (!made.ok()) {
            state.SkipWithError("no GL ES 3.0 context offscreen");
            return;
        }
        engine::SdlBackend* backend = made->get();
        static auto font = engine::Font::OpenDefault();
        if (font.ok()) {
            backend->SetFont(*font);
            engine::SetDefaultFontMetrics(*font);
        }
        auto runtime = playbench::OpenRuntime(size, std::move(made).value());
        engine::Engine& eng = runtime->engine();
        state.ResumeTiming();

        eng.scenes().LoadNow("Playing");
        playbench::ChooseChart(size, 2400);
        frames.clear();
        bool clockRuns = false;
        build = 0;
        for (int i = 0; i < 2000 && ChartLoader::runTime < 2000; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            eng.Frame();
            backend->device().Finish();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            frames.push_back(ms);
            if (!clockRuns && ChartLoader::runTime > 0) clockRuns = true;
            if (!clockRuns && i >= ChartLoader::kLoadFrame - 1) build = std::max(build, ms);
        }
        state.PauseTiming();
        playbench::CloseRuntime(runtime);
        state.ResumeTiming();
        if (frames.size() <= ChartLoader::kLoadFrame) {
            state.SkipWithError("the play did not start");
            break;
        }
        load = frames[ChartLoader::kLoadFrame - 1];
        first = frames.front();
        std::vector<double> window(frames.begin() + (ChartLoader::kLoadFrame - 21), frames.end());
        longest = *std::max_element(window.begin(), window.end());
        std::vector<double> sorted = std::move(window);
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
        median = sorted[sorted.size() / 2];
    }
    state.counters["longest_ms"] = longest;
    state.counters["median_ms"] = median;
    state.counters["ratio"] = longest / std::max(median, 1e-9);
    state.counters["load_ms"] = load;
    state.counters["build_ms"] = build;
    state.counters["first_ms"] = first;
}
BENCHMARK(BM_StartChart)->Arg(2000)->Arg(20000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
