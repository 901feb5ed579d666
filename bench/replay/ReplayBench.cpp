// Replay recording: the size of one minute of dense play as plain text (the form earlier builds
// stored) and as the compressed file, the time each takes to make, the time to read a file back,
// and the time keeping it takes the recorder's worker when the results screen opens (the file
// made, written atomically into a folder that already holds 50 replays, and the folder pruned).
//
// Dense play, at 120 frames a second: two fingers held down and sliding all the time (a Moved
// touch every frame) and taps at 12 a second, each four frames long (Began, two Stationary,
// Ended), so two to four touches every frame, with the play clock and the music position.
//
//   build/rel/bench/replay/bench_replay --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/Replay.h"
#include "state/ReplayFiles.h"

namespace {

using tovarin::app::Replay;
using tovarin::app::ReplayFrame;
using tovarin::app::ReplayTouch;

constexpr int kFramesPerSecond = 120;

Replay DenseMinute() {
    Replay r;
    r.chart = "Bench/dense";
    r.difficulty = 3;
    r.chartHash = "0123456789abcdef";
    r.screenWidth = 1920;
    r.screenHeight = 1080;
    r.result = LastMark{"49876543", 49876543, 700, 690, 600, 10, 2, 1};
    const int frames = 60 * kFramesPerSecond;
    r.frames.reserve(frames);
    for (int i = 0; i < frames; ++i) {
        ReplayFrame f;
        f.stepNs = 1'000'000'000LL / kFramesPerSecond + (i % 3 == 0 ? 1 : 0);
        f.clock.milliseconds = 2000 + i * 1000LL / kFramesPerSecond;
        f.clock.musicTime = static_cast<float>(f.clock.milliseconds) / 1000.0f - 0.0123f;
        const float t = static_cast<float>(i) / kFramesPerSecond;
        // The held fingers slide along the lanes.
        f.touches.push_back({1, engine::TouchPhase::Moved, {640.5f + 200.0f * t - 120.0f * static_cast<float>(i / 240), 310.25f}});
        f.touches.push_back({2, engine::TouchPhase::Moved, {1280.75f - 150.0f * t + 90.0f * static_cast<float>(i / 240), 420.5f}});
        // A tap every 10 frames, four frames long.
        const int phase = i % 10;
        if (phase < 4) {
            const engine::TouchPhase p = phase == 0 ? engine::TouchPhase::Began
                                         : phase == 3 ? engine::TouchPhase::Ended
                                                      : engine::TouchPhase::Stationary;
            f.touches.push_back({3 + (i / 10) % 5, p, {900.0f + static_cast<float>((i / 10) % 7) * 37.3f, 515.8f}});
        }
        r.frames.push_back(std::move(f));
    }
    return r;
}

/// The time to make the text or file of a dense minute, and its size.
void Encoded(benchmark::State& state, std::string (*encode)(const Replay&)) {
    const Replay r = DenseMinute();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = encode(r);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytesPerMinute"] = static_cast<double>(bytes);
    state.counters["bytesPerFrame"] = static_cast<double>(bytes) / static_cast<double>(r.frames.size());
}

void BM_ReplayText_DenseMinute(benchmark::State& state) { Encoded(state, tovarin::app::ReplayToText); }
BENCHMARK(BM_ReplayText_DenseMinute)->Unit(benchmark::kMillisecond);
void BM_ReplayFile_DenseMinute(benchmark::State& state) { Encoded(state, tovarin::app::EncodeReplayFile); }
BENCHMARK(BM_ReplayFile_DenseMinute)->Unit(benchmark::kMillisecond);

void BM_ReplayFileRead_DenseMinute(benchmark::State& state) {
    const std::string file = tovarin::app::EncodeReplayFile(DenseMinute());
    for (auto _ : state) {
        auto replay = tovarin::app::DecodeReplayFile(file, "bench.replay");
        if (!replay) state.SkipWithError(replay.error().c_str());
        benchmark::DoNotOptimize(replay);
    }
}
BENCHMARK(BM_ReplayFileRead_DenseMinute)->Unit(benchmark::kMillisecond);

void BM_ReplayKeptAtTheResultsScreen(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tovarin-bench-replays-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    Replay r = DenseMinute();
    const std::string file = tovarin::app::EncodeReplayFile(r);
    for (int i = 0; i < tovarin::replays::kKeptRecent; ++i)
        (void)tovarin::replays::Store(folder, 1'000'000 + i, r.chart, r.difficulty, 1000 + i, file);
    std::int64_t at = 2'000'000;
    for (auto _ : state) {
        // As the worker does at the results screen: the file made, then stored and pruned.
        auto stored = tovarin::replays::Store(folder, ++at, r.chart, r.difficulty, 500,
                                              tovarin::app::EncodeReplayFile(r));
        if (!stored) state.SkipWithError(stored.error().c_str());
    }
    state.counters["replaysKept"] = static_cast<double>(tovarin::replays::List(folder).size());
    fs::remove_all(folder);
}
BENCHMARK(BM_ReplayKeptAtTheResultsScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
