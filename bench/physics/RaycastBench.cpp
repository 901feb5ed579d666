// Ray casts against 500 oriented boxes spread through a volume the size of a play field, as
// touch handling would cast them: fixed scene, rays through random points of it.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// Casts a repeating set of 256 rays through one shared field of boxes and times the nearest-hit,
// masked and all-hits queries. TheField builds the engine, boxes and rays on first use, and all
// the benchmarks work on that instance. The last one also shifts every box before each cast, with
// the clock paused, to time a query whose cached matrices are out of date.
constexpr int kColliders = 500;

struct Field {
    Engine eng{std::make_unique<HeadlessBackend>()};
    std::vector<Ray> rays;
    std::vector<Transform*> transforms;

    Field() {
        // The fixed seed gives the same boxes and rays in every run, so results can be compared.
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> pos(-20, 20), angle(0, 360), scale(0.3f, 2), layer(0, 4);
        Scene& s = eng.activeScene();
        for (int i = 0; i < kColliders; ++i) {
            GameObject& g = s.CreateGameObject("box" + std::to_string(i));
            // The cast truncates 0 to 4 down to layers 0 to 3, about 125 boxes each. The masked
            // benchmark, on layer 2, therefore has about a quarter of the boxes to consider.
            g.layer = static_cast<int>(layer(rng));
            g.transform().SetPosition({pos(rng), pos(rng), pos(rng) + 30});
            g.transform().SetEulerAngles({angle(rng), angle(rng), angle(rng)});
            g.transform().SetLocalScale({scale(rng), scale(rng), scale(rng)});
            // Every tenth box has zero depth, so 50 of the 500 are flat and the casts also meet
            // that edge case.
            g.AddComponent<BoxCollider>().size = {scale(rng), scale(rng), i % 10 == 0 ? 0.0f : scale(rng)};
            transforms.push_back(&g.transform());
        }
        for (int i = 0; i < 256; ++i) {
            // Rays start near the axis, within ±4, in front of the boxes, whose centres lie
            // between z = 10 and 50. Each aims at a random point of that volume, at most about 69
            // units away, so the limit of 200 used below reaches well past it.
            Vector3 from{pos(rng) * 0.2f, pos(rng) * 0.2f, -10};
            Vector3 to{pos(rng), pos(rng), pos(rng) + 30};
            rays.emplace_back(from, to - from);
        }
    }
    PhysicsWorld& world() { return PhysicsWorld::Of(eng.activeScene()); }
};

Field& TheField() {
    static Field f;
    return f;
}

void BM_RaycastNearest(benchmark::State& state) {
    Field& f = TheField();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto hit = f.world().Raycast(f.rays[i++ % f.rays.size()], 200, LayerMask::Everything);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastNearest);

void BM_RaycastNearestMasked(benchmark::State& state) {
    Field& f = TheField();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(f.world().Raycast(f.rays[i++ % f.rays.size()], 200, LayerMask::Of(2)));
}
BENCHMARK(BM_RaycastNearestMasked);

void BM_RaycastAll(benchmark::State& state) {
    Field& f = TheField();
    // Kept outside the loop, so its storage can be reused from one cast to the next.
    std::vector<RaycastHit> out;
    std::size_t i = 0, total = 0;
    for (auto _ : state) {
        total += f.world().RaycastAll(f.rays[i++ % f.rays.size()], PhysicsWorld::kInfinity, LayerMask::Everything, out);
        benchmark::DoNotOptimize(out.data());
    }
    // Shows how much work a cast finds; a change here means the scene or the results changed, not
    // just the speed.
    state.counters["hitsPerCast"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAll);

// Worst case for the cache: every object moved since the last cast, so every collider
// recomputes its world matrix and its inverse.
void BM_RaycastNearestAfterAllMoved(benchmark::State& state) {
    Field& f = TheField();
    std::size_t i = 0;
    float wobble = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Alternates between +0.001 and -0.001, so the boxes move before every cast but do not
        // wander off, and the field stays practically the same for other runs.
        wobble = wobble > 0 ? -0.001f : 0.001f;
        for (Transform* t : f.transforms) t->Translate({wobble, 0, 0});
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.world().Raycast(f.rays[i++ % f.rays.size()], 200, LayerMask::Everything));
    }
}
BENCHMARK(BM_RaycastNearestAfterAllMoved);

}  // namespace

BENCHMARK_MAIN();
