// Cost of engine::Evaluate: all eases together (a frame's mix of tweens) and each ease alone.

#include "engine/tween/Ease.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>

namespace {

// 64 times spread over (0, 1), off the endpoints that Evaluate returns early for.
std::array<float, 64> SampleTimes() {
    std::array<float, 64> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = (static_cast<float>(i) + 0.5f) / t.size();
    return t;
}

void BM_EvaluateAllEases(benchmark::State& state) {
    const auto times = SampleTimes();
    for (auto _ : state) {
        for (engine::Ease e : engine::AllEases()) {
            for (float t : times) benchmark::DoNotOptimize(engine::Evaluate(e, t));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(engine::kEaseCount * times.size()));
}
BENCHMARK(BM_EvaluateAllEases);

void BM_EvaluateOne(benchmark::State& state, engine::Ease e) {
    const auto times = SampleTimes();
    for (auto _ : state) {
        for (float t : times) benchmark::DoNotOptimize(engine::Evaluate(e, t));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(times.size()));
}

const bool kRegistered = [] {
    for (engine::Ease e : engine::AllEases()) {
        benchmark::RegisterBenchmark(("BM_Evaluate/" + std::string(engine::EaseName(e))).c_str(), BM_EvaluateOne, e);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
