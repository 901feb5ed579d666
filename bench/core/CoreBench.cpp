// Frame-loop costs: Update dispatch over many components, and pooled spawning.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/pool/ObjectPool.h"

using namespace engine;

namespace {

// Measures what the engine adds around very small components. Spinner's Update is a single float
// addition, so the times are mostly dispatch and frame overhead. Two benchmarks fill a scene with
// Spinners and run either the update pass alone or the whole frame; the third sends one template
// instance out of the pool and back.
struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

// One call of Scene::RunUpdates over N active components (10 per object).
void BM_UpdateDispatch(benchmark::State& state) {
    Engine eng(std::make_unique<HeadlessBackend>());
    Scene& scene = eng.activeScene();
    const auto count = static_cast<int>(state.range(0));
    // The count should be a multiple of 10: the counters below use count itself, while only count
    // / 10 * 10 components are made.
    for (int i = 0; i < count / 10; ++i) {
        GameObject& g = scene.CreateGameObject("g");
        for (int k = 0; k < 10; ++k) g.AddComponent<Spinner>();
    }
    eng.Frame();  // runs every Start
    for (auto _ : state) {
        scene.RunUpdates();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    // The rate is components per second, and kInvert turns it into seconds per component. If
    // 10,000 components take 20 µs, the rate is 5e8 and the counter shows 2e-9, printed as 2n.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

// A whole headless frame with 10,000 components.
void BM_HeadlessFrame(benchmark::State& state) {
    Engine eng(std::make_unique<HeadlessBackend>());
    Scene& scene = eng.activeScene();
    for (int i = 0; i < 1000; ++i) {
        GameObject& g = scene.CreateGameObject("g");
        for (int k = 0; k < 10; ++k) g.AddComponent<Spinner>();
    }
    for (auto _ : state) eng.Frame();
}
BENCHMARK(BM_HeadlessFrame);

// Spawning and despawning one pooled note with a child.
void BM_PoolSpawnDespawn(benchmark::State& state) {
    Engine eng(std::make_unique<HeadlessBackend>());
    Scene& scene = eng.activeScene();
    Template note{"Note", [](GameObject& root) {
                      root.AddComponent<Spinner>();
                      root.scene().CreateGameObject("Head", &root.transform());
                  }};
    Transform& lane = scene.CreateGameObject("Lane").transform();
    // Each iteration returns its object before the next one asks, so at most one is out at a time
    // and four are plenty.
    ObjectPool::Of(scene).Prewarm(scene, note, 4);
    for (auto _ : state) {
        GameObject& g = Pool::Spawn(note, &lane);
        Pool::Despawn(g);
    }
}
BENCHMARK(BM_PoolSpawnDespawn);

}  // namespace

BENCHMARK_MAIN();
