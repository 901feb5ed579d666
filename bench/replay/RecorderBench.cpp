// The replay recorder during a dense play: the heap allocations and the time its work of one
// frame takes (keeping the frame's step, touches, keys, app events and clock reading), over
// the first minute of a play of the generated four-minute chart at the play's 120 frames a
// second, from the play scene's first frame on. Then the results frame: the main thread's time
// in the recorder when the results screen opens after one and after three minutes of that play.
//
// The input is the replay size benchmark's dense play: two fingers held down and sliding all
// the time (Moved every frame) and taps at 12 a second, each four frames long (Began, two
// Stationary, Ended), so two to four touches every frame.
//
//   build/rel/bench/replay/bench_replay_recorder --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "PlayContent.h"
#include "app/ReplayRecorder.h"
#include "chart/ChartLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "state/StaticThings.h"

std::size_t ThreadAllocationCount();

namespace {

/// The recorder, with the allocations and time of its work counted.
class CountedRecorder final : public engine::EngineService {
public:
    explicit CountedRecorder(std::filesystem::path data) : recorder(std::move(data)) {}
    void OnStage(engine::FrameStage stage) override {
        const std::size_t before = ThreadAllocationCount();  // the chart loads on a thread of its own
        const auto start = std::chrono::steady_clock::now();
        recorder.OnStage(stage);
        nanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
        const std::size_t made = ThreadAllocationCount() - before;
        allocations += made;
        if (made > 0) ++stagesThatAllocate;
    }
    void OnQuit() override { recorder.OnQuit(); }
    void OnSceneLoaded(engine::Scene& scene) override {
        const auto start = std::chrono::steady_clock::now();
        recorder.OnSceneLoaded(scene);
        sceneLoadedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    }

    tovarin::app::ReplayRecorder recorder;
    std::size_t allocations = 0;
    std::size_t stagesThatAllocate = 0;  // the recorder's calls (two a frame) that allocated
    std::int64_t nanoseconds = 0;
    std::int64_t sceneLoadedNs = 0;  // the last OnSceneLoaded call
};

/// Frame `i`'s touches of the dense play, as the fingers' events.
void DenseInput(engine::HeadlessBackend& backend, std::int64_t i) {
    const float t = static_cast<float>(i) / 120.0f;
    const auto began = i == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Moved;
    backend.Inject(engine::TouchEvent{1, began, {200.0f + 40.0f * static_cast<float>(i % 240) / 24.0f + t, 310.25f}});
    backend.Inject(engine::TouchEvent{2, began, {1080.0f - 30.0f * static_cast<float>(i % 240) / 24.0f, 420.5f}});
    const std::int64_t phase = i % 10;
    const int finger = 3 + static_cast<int>((i / 10) % 5);
    const engine::Vector2 at{600.0f + static_cast<float>((i / 10) % 7) * 37.3f, 515.8f};
    if (phase == 0) backend.Inject(engine::TouchEvent{finger, engine::TouchPhase::Began, at});
    if (phase == 3) backend.Inject(engine::TouchEvent{finger, engine::TouchPhase::Ended, at});
}

const playbench::ChartSize kDenseChart{20000, 4000, 240000};

/// A runtime on the dense chart with the counted recorder, the play scene loaded.
struct DensePlay {
    engine::HeadlessBackend* backend = nullptr;
    std::unique_ptr<engine::Runtime> runtime;
    CountedRecorder* counted = nullptr;

    DensePlay() {
        auto headless = std::make_unique<engine::HeadlessBackend>(1280, 720);
        backend = headless.get();
        runtime = playbench::OpenRuntime(kDenseChart, std::move(headless));
        counted = &runtime->engine().AddService<CountedRecorder>(runtime->dataFolder());
        playbench::ChooseChart(kDenseChart, 2400);
        StaticThings::isAutoPlay = false;  // a play of the player's own is recorded
        runtime->engine().scenes().LoadNow("Playing");
    }
    ~DensePlay() { playbench::CloseRuntime(runtime); }
};

void BM_RecorderFrame_DensePlay(benchmark::State& state) {
    DensePlay play;
    engine::HeadlessBackend& backend = *play.backend;
    engine::Engine& eng = play.runtime->engine();
    CountedRecorder& counted = *play.counted;

    std::int64_t frame = 0;
    for (auto _ : state) DenseInput(backend, frame++), eng.Frame();

    const auto frames = static_cast<double>(counted.recorder.framesKept());
    state.counters["allocsPerFrame"] = static_cast<double>(counted.allocations) / frames;
    state.counters["callsThatAllocate"] = static_cast<double>(counted.stagesThatAllocate);
    state.counters["recorderNsPerFrame"] = static_cast<double>(counted.nanoseconds) / frames;
    state.counters["framesKept"] = frames;
    state.counters["chartLoaded"] = ChartLoader::totalNotes > 0 ? 1 : 0;
}
// One minute at 120 frames a second.
BENCHMARK(BM_RecorderFrame_DensePlay)->Iterations(7200)->Unit(benchmark::kMicrosecond);

/// Each iteration plays the argument's minutes of the dense play, then opens the results
/// screen; the time is the recorder's on the main thread in that frame, keptAfterMs the time
/// until the worker has kept the file.
void BM_ResultsFrame_DensePlay(benchmark::State& state) {
    double keptMs = 0;
    const std::int64_t frames = state.range(0) * 60 * 120;
    for (auto _ : state) {
        DensePlay play;
        for (std::int64_t frame = 0; frame < frames; ++frame) DenseInput(*play.backend, frame), play.runtime->engine().Frame();
        const auto opened = std::chrono::steady_clock::now();
        play.runtime->engine().scenes().LoadNow("Score");
        state.SetIterationTime(static_cast<double>(play.counted->sceneLoadedNs) * 1e-9);
        // The worker's store, from the results screen's opening until the file is kept.
        play.counted->recorder.WaitForStores();
        keptMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened).count();
        if (!play.counted->recorder.lastStored()) state.SkipWithError("the replay was not kept");
        else state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(*play.counted->recorder.lastStored()));
    }
    state.counters["keptAfterMs"] = keptMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ResultsFrame_DensePlay)->ArgName("minutes")->Arg(1)->Arg(3)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
