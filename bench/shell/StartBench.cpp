// The title screen "Start" on the build's content, headless:
//
//  - BM_OpenTitle: a fresh runtime (so nothing is cached) loading "Start" until its first frame
//    has run: the start-up load, building the screen and its pictures, and the background's
//    166 pictures decoded from their PNG files when it starts.
//  - BM_TitleFrame: one frame of the open title screen (the background's next picture, the
//    pulsing line, the layout check).
//
//   build/rel/bench/shell/bench_shell --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "scenes/SceneList.h"
#include "scenes/Start.h"
#include "state/GameStatics.h"

namespace {

namespace fs = std::filesystem;

struct Quiet {
    Quiet() { engine::Log::SetSink([](engine::LogLevel, std::string_view) {}); }
};

std::unique_ptr<engine::Runtime> OpenTitle(const fs::path& data) {
    tovarin::ResetGameStatics();
    engine::RuntimeOptions o;
    o.backend = std::make_unique<engine::HeadlessBackend>(1280, 720);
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

}  // namespace

BENCHMARK_MAIN();
