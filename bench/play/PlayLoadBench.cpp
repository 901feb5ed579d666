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
#include <ctime>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "OffscreenBackend.h"
#include "PlayContent.h"
#include "chart/ChartLoader.h"

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct FrameFigures {
    double longest = 0, median = 0, load = 0, build = 0, first = 0;
};

/// The figures of one run's frame times (see the header comment); `clockStart` is the first
/// frame in which the play clock ran.
FrameFigures Figures(const std::vector<double>& frames, std::size_t clockStart) {
    FrameFigures f;
    f.load = frames[ChartLoader::kLoadFrame - 1];
    f.first = frames.front();
    for (std::size_t i = ChartLoader::kLoadFrame - 1; i < clockStart && i < frames.size(); ++i)
        f.build = std::max(f.build, frames[i]);
    std::vector<double> window(frames.begin() + (ChartLoader::kLoadFrame - 21), frames.end());
    f.longest = *std::max_element(window.begin(), window.end());
    std::nth_element(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2), window.end());
    f.median = window[window.size() / 2];
    return f;
}

constexpr int kWidth = 1280, kHeight = 720;

void BM_StartChart(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    const playbench::ChartSize size{notes, notes / 5, 240000.0 * notes / 20000};
    playbench::Content(size);  // written before timing
    std::vector<double> frames, cpu;
    FrameFigures wall, processor;
    for (auto _ : state) {
        state.PauseTiming();
        auto made = benchsupport::MakeOffscreenBackend(kWidth, kHeight);
        if (!made) {
            state.SkipWithError("no GL ES 3.0 context offscreen");
            return;
        }
        engine::SdlBackend* backend = made.get();
        auto runtime = playbench::OpenRuntime(size, std::move(made));
        engine::Engine& eng = runtime->engine();
        state.ResumeTiming();

        eng.scenes().LoadNow("Playing");
        playbench::ChooseChart(size, 2400);
        frames.clear();
        cpu.clear();
        std::size_t clockStart = 0;
        for (int i = 0; i < 2000 && ChartLoader::runTime < 2000; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = ThreadCpuMs();
            eng.Frame();
            backend->device().Finish();
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            cpu.push_back(ThreadCpuMs() - c0);
            if (!clockStart && ChartLoader::runTime > 0) clockStart = frames.size() - 1;
        }
        state.PauseTiming();
        playbench::CloseRuntime(runtime);
        state.ResumeTiming();
        if (frames.size() <= ChartLoader::kLoadFrame) {
            state.SkipWithError("the play did not start");
            break;
        }
        wall = Figures(frames, clockStart);
        processor = Figures(cpu, clockStart);
    }
    for (const auto& [suffix, f] : {std::pair{"", wall}, std::pair{"_cpu", processor}}) {
        const std::string s = suffix;
        state.counters["longest" + s + "_ms"] = f.longest;
        state.counters["median" + s + "_ms"] = f.median;
        state.counters["ratio" + s] = f.longest / std::max(f.median, 1e-9);
        state.counters["load" + s + "_ms"] = f.load;
        state.counters["build" + s + "_ms"] = f.build;
        state.counters["first" + s + "_ms"] = f.first;
    }
}
BENCHMARK(BM_StartChart)->Arg(2000)->Arg(20000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
