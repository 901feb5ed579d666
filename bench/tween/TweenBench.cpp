// One frame of the tween runner with 10,000 running tweens, and the cost of starting tweens.
// Run with --benchmark_repetitions=N --benchmark_report_aggregates_only=true for medians.
// The "allocs" counter is heap allocations per iteration (one frame, or one batch of starts).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

// Heap allocations so far in this process (AllocationCounter.cpp).
std::size_t AllocationCount();

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

struct Sprite : engine::Component {
    engine::Color color{1, 1, 1, 1};
};

enum class Kind { LocalMove, LocalMoveX, WorldMoveParented, Rotate, FloatField, ColorField, Getter };

// One scene of 10,000 objects, each with one endless yoyo tween of the kind. With allEases the
// tweens cycle through all 35 curves (Elastic and Flash call sin/cos/exp2, so this is the
// expensive mix); otherwise every tween uses OutQuad, the default, so the numbers show the
// runner's own cost.
void BM_TweenFrame(benchmark::State& state, Kind kind, bool allEases) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    auto& tweens = eng.AddService<engine::TweenManager>(eng);
    tweens.Reserve(kTweens);
    engine::Scene& scene = eng.activeScene();
    engine::Transform* parent = &scene.CreateGameObject("Parent").transform();
    parent->SetLocalPosition({1, 2, 3});
    std::vector<float> values(kTweens, 0.0f);
    const auto eases = engine::AllEases();
    for (int i = 0; i < kTweens; ++i) {
        engine::GameObject& go =
            scene.CreateGameObject("T", kind == Kind::WorldMoveParented ? parent : nullptr);
        engine::Transform& t = go.transform();
        const float d = 0.5f + static_cast<float>(i % 7) * 0.1f;
        engine::Tween tw;
        switch (kind) {
            case Kind::LocalMove: tw = tweens.LocalMove(t, {1, 2, 3}, d); break;
            case Kind::LocalMoveX: tw = tweens.LocalMoveX(t, 5.0f, d); break;
            case Kind::WorldMoveParented: tw = tweens.Move(t, {-1, 0, 4}, d); break;
            case Kind::Rotate: tw = tweens.LocalRotateBy(t, {0, 0, 360}, d); break;
            case Kind::FloatField: tw = tweens.Value(&values[i], &values[i], 1.0f, d); break;
            case Kind::ColorField: {
                auto& s = go.AddComponent<Sprite>();
                tw = tweens.Tint(s, &s.color, engine::Color{0, 0, 0, 0}, d);
                break;
            }
            case Kind::Getter: {
                float* v = &values[i];
                tw = tweens.Value(v, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, d);
                break;
            }
        }
        tw.SetEase(allEases ? eases[static_cast<std::size_t>(i) % eases.size()] : engine::Ease::OutQuad)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    tweens.Advance(kFrame, kFrame);  // every tween takes its start value
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        tweens.Advance(kFrame, kFrame);
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["tweens"] = tweens.activeCount();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK_CAPTURE(BM_TweenFrame, LocalMove_OutQuad, Kind::LocalMove, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenFrame, LocalMove_AllEases, Kind::LocalMove, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenFrame, LocalMoveX_OutQuad, Kind::LocalMoveX, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenFrame, WorldMoveParented_OutQuad, Kind::WorldMoveParented, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenFrame, RotateBy_OutQuad, Kind::Rotate, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenFrame, FloatField_OutQuad, Kind::FloatField, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenFrame, FloatField_AllEases, Kind::FloatField, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenFrame, ColorField_OutQuad, Kind::ColorField, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenFrame, GetterSetter_OutQuad, Kind::Getter, false)->Unit(benchmark::kMicrosecond);

// Steady state of short tweens: each iteration starts 1,000 tweens (with a small OnComplete)
// and runs the frame that completes and recycles them, on top of 10,000 that keep running.
void BM_TweenStartAndFinish(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    auto& tweens = eng.AddService<engine::TweenManager>(eng);
    engine::Scene& scene = eng.activeScene();
    std::vector<engine::Transform*> objects;
    for (int i = 0; i < kTweens; ++i) {
        objects.push_back(&scene.CreateGameObject("T").transform());
        tweens.LocalMoveY(*objects.back(), 1.0f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    int completed = 0;
    auto startBatch = [&] {
        for (int i = 0; i < 1000; ++i)
            tweens.LocalMoveX(*objects[static_cast<std::size_t>(i)], 1.0f, 0.01f)
                .SetEase(engine::Ease::OutBack)
                .OnComplete([&completed] { ++completed; });
    };
    startBatch();  // grows the pool once
    tweens.Advance(kFrame, kFrame);
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        startBatch();
        tweens.Advance(kFrame, kFrame);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_TweenStartAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
