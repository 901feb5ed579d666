// The title screen "Start" on the build's content, headless:
//
//  - BM_OpenTitle: a fresh runtime (so nothing is cached) loading "Start" until its first frame
//    has run: the start-up load, building the screen and its pictures, and the background's
//    166 PNG files read when it starts (each is decoded when first drawn; headless, never).
//  - BM_TitleFrame: one frame of the open title screen (the background's next picture, the
//    pulsing line, the layout check).
//  - BM_TitleOnGpu/<budget MB>: one frame of the title screen drawn by the GL renderer
//    offscreen (Mesa's software renderer without a GPU), waiting for the GPU, after two loops
//    of the animation. Counters: gpu_pictures_MB, the GPU copies of pictures held (at most the
//    renderer's budget beyond those of the current frame; 1024 keeps them all, as before the
//    budget), and rss_MB, the process's resident memory then (a software renderer's GPU
//    memory is part of it). Each budget runs in a fresh runtime, but freed memory may stay
//    with the process: compare the budgets one per run (--benchmark_filter).
//
//   build/rel/bench/shell/bench_shell --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <filesystem>
#include <memory>
#include <string>

#include "OffscreenBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlBackend.h"
#include "engine/runtime/Runtime.h"
#include "scenes/SceneList.h"
#include "scenes/Start.h"
#include "app/GameStatics.h"

namespace {

namespace fs = std::filesystem;

struct Quiet {
    Quiet() { engine::Log::SetSink([](engine::LogLevel, std::string_view) {}); }
};

std::unique_ptr<engine::Runtime> OpenTitle(const fs::path& data,
                                          std::unique_ptr<engine::Backend> backend = nullptr) {
    tovarin::ResetGameStatics();
    engine::RuntimeOptions o;
    o.backend = backend ? std::move(backend) : std::make_unique<engine::HeadlessBackend>(1280, 720);
    o.dataFolder = data;
    o.content.root = TOVARIN_CONTENT_DIR;
    o.targetFrameRate = 60;
    auto runtime = std::make_unique<engine::Runtime>(std::move(o));
    tovarin::scenes::RegisterAll(runtime->engine().scenes());
    tovarin::scenes::RegisterTemplates(runtime->content());
    runtime->engine().scenes().LoadNow(tovarin::scenes::kStartScene);
    runtime->engine().Frame();
    return runtime;
}

fs::path DataFolder() { return fs::temp_directory_path() / ("tovarin-bench-start-" + std::to_string(::getpid())); }

void BM_OpenTitle(benchmark::State& state) {
    static Quiet quiet;
    const fs::path data = DataFolder();
    for (auto _ : state) {
        auto runtime = OpenTitle(data);
        benchmark::DoNotOptimize(runtime.get());
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    fs::remove_all(data);
}
BENCHMARK(BM_OpenTitle)->Unit(benchmark::kMillisecond);

void BM_TitleFrame(benchmark::State& state) {
    static Quiet quiet;
    const fs::path data = DataFolder();
    auto runtime = OpenTitle(data);
    for (auto _ : state) runtime->engine().Frame();
    runtime.reset();
    fs::remove_all(data);
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void BM_TitleOnGpu(benchmark::State& state) {
    static Quiet quiet;
    auto made = benchsupport::MakeOffscreenBackend(1280, 720);
    if (!made) {
        state.SkipWithError("no GL ES 3.0 context offscreen");
        return;
    }
    engine::SdlBackend* backend = made.get();
    backend->device().resources().SetResidentBudget(static_cast<std::size_t>(state.range(0)) << 20);
    const fs::path data = DataFolder();
    auto runtime = OpenTitle(data, std::move(made));
    for (int i = 0; i < 2 * 166; ++i) runtime->engine().Frame();
    for (auto _ : state) {
        runtime->engine().Frame();
        backend->device().Finish();
    }
    state.counters["gpu_pictures_MB"] =
        static_cast<double>(backend->device().resources().remakeableBytes()) / (1 << 20);
    state.counters["rss_MB"] = ResidentMegabytes();
    runtime.reset();
    fs::remove_all(data);
}
BENCHMARK(BM_TitleOnGpu)->Arg(32)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
