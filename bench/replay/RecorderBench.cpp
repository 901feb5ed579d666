// The replay recorder during a dense play: the heap allocations and the time its work of one
// frame takes (keeping the frame's step, touches, keys, app events and clock reading), over
// the first minute of a play of the generated four-minute chart at the play's 120 frames a
// second, from the play scene's first frame on.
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
    void OnSceneLoaded(engine::Scene& scene) override { recorder.OnSceneLoaded(scene); }

    tovarin::app::ReplayRecorder recorder;
    std::size_t allocations = 0;
    std::size_t stagesThatAllocate = 0;  // the recorder's calls (two a frame) that allocated
    std::int64_t nanoseconds = 0;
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

void BM_RecorderFrame_DensePlay(benchmark::State& state) {
    const playbench::ChartSize size{20000, 4000, 240000};
    auto headless = std::make_unique<engine::HeadlessBackend>(1280, 720);
    engine::HeadlessBackend& backend = *headless;
    auto runtime = playbench::OpenRuntime(size, std::move(headless));
    engine::Engine& eng = runtime->engine();
    auto& counted = eng.AddService<CountedRecorder>(runtime->dataFolder());
    playbench::ChooseChart(size, 2400);
    StaticThings::isAutoPlay = false;  // a play of the player's own is recorded
    eng.scenes().LoadNow("Playing");

    std::int64_t frame = 0;
    for (auto _ : state) DenseInput(backend, frame++), eng.Frame();

    const auto frames = static_cast<double>(counted.recorder.framesKept());
    state.counters["allocsPerFrame"] = static_cast<double>(counted.allocations) / frames;
    state.counters["callsThatAllocate"] = static_cast<double>(counted.stagesThatAllocate);
    state.counters["recorderNsPerFrame"] = static_cast<double>(counted.nanoseconds) / frames;
    state.counters["framesKept"] = frames;
    state.counters["chartLoaded"] = ChartLoader::totalNotes > 0 ? 1 : 0;
    playbench::CloseRuntime(runtime);
}
// One minute at 120 frames a second.
BENCHMARK(BM_RecorderFrame_DensePlay)->Iterations(7200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
