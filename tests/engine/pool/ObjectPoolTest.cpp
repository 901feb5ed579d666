/*
 * Checks a scene's object pool with real engine objects: spawning from a template, handing back,
 * reuse, prewarming and the allocations of a steady cycle. The fixture builds an engine on a
 * headless backend, a template whose root and child both count callbacks, and a parent to spawn
 * under. Tests go through Pool::Spawn and Pool::Despawn, then read the scene's ObjectPool for the
 * free count. Destruction is checked only after a Frame call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/pool/ObjectPool.h"
#include "support/alloc/AllocationCounter.h"

using namespace engine;

namespace {

struct Counter : Component, PoolListener {
    int enables = 0, spawns = 0, despawns = 0;
    void OnEnable() override { ++enables; }
    void OnSpawned() override { ++spawns; }
    void OnDespawned() override { ++despawns; }
};

struct PoolTest : ::testing::Test {
    PoolTest() : eng(std::make_unique<HeadlessBackend>()) {
        // The child has its own Counter so that a test can see callbacks reach the whole
        // hierarchy. The non-zero z tells the template's placement from a zeroed one.
        note = Template{"Note", [](GameObject& root) {
                            root.transform().SetLocalPosition({0, 0, 5});
                            root.AddComponent<Counter>();
                            root.scene().CreateGameObject("Head", &root.transform()).AddComponent<Counter>();
                        }};
        lane = &eng.activeScene().CreateGameObject("Lane").transform();
    }
    Engine eng;
    Template note;
    Transform* lane;
};

TEST_F(PoolTest, DespawnedObjectsAreReusedUnderTheNewParentWithTheTemplatePlacement) {
    GameObject& a = Pool::Spawn(note, lane);
    EXPECT_EQ(a.transform().parent(), lane);
    // Moves the object off the template placement, so that finding {0, 0, 5} after the respawn
    // proves a reset.
    a.transform().SetLocalPosition({3, 3, 3});
    Pool::Despawn(a);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_NE(a.transform().parent(), lane) << "kept under the pool's root";
    EXPECT_EQ(ObjectPool::Of(eng.activeScene()).FreeCount(note), 1);

    Transform& other = eng.activeScene().CreateGameObject("Other").transform();
    GameObject& b = Pool::Spawn(note, &other);
    EXPECT_EQ(&a, &b);
    EXPECT_TRUE(b.activeInHierarchy());
    EXPECT_EQ(b.transform().parent(), &other);
    EXPECT_EQ(b.transform().localPosition(), (Vector3{0, 0, 5}));
    auto* c = b.GetComponent<Counter>();
    EXPECT_EQ(c->enables, 2);
    EXPECT_EQ(c->spawns, 2);
    EXPECT_EQ(c->despawns, 1);
    EXPECT_EQ(b.transform().Find("Head")->gameObject().GetComponent<Counter>()->spawns, 2);
}

TEST_F(PoolTest, KeptObjectsSurviveTheirOldParentAndDestroyedOnesAreNotReused) {
    GameObject& a = Pool::Spawn(note, lane);
    Pool::Despawn(a);
    eng.activeScene().Destroy(lane->gameObject());
    eng.Frame();
    // The despawn had moved the object out from under the lane, so destroying the lane does not
    // take it along.
    EXPECT_TRUE(a.IsAlive());
    Handle<GameObject> ha(&a);
    eng.activeScene().Destroy(a);
    eng.Frame();
    EXPECT_FALSE(ha);
    GameObject& fresh = Pool::Spawn(note, nullptr);
    EXPECT_TRUE(fresh.activeInHierarchy());
    EXPECT_EQ(ObjectPool::Of(eng.activeScene()).FreeCount(note), 0);
}

TEST_F(PoolTest, DespawningAStrangerDestroysItAndTwiceIsHarmless) {
    GameObject& stranger = eng.activeScene().CreateGameObject("Stranger");
    Handle<GameObject> h(&stranger);
    Pool::Despawn(stranger);
    eng.Frame();
    EXPECT_FALSE(h);
    GameObject& a = Pool::Spawn(note, lane);
    Pool::Despawn(a);
    Pool::Despawn(a);
    // A second entry for the same object would let two later spawns share it.
    EXPECT_EQ(ObjectPool::Of(eng.activeScene()).FreeCount(note), 1);
}

TEST_F(PoolTest, SteadyStateSpawningAllocatesNothing) {
    ObjectPool::Of(eng.activeScene()).Prewarm(eng.activeScene(), note, 32);
    EXPECT_EQ(ObjectPool::Of(eng.activeScene()).FreeCount(note), 32) << "32 copies made in advance";
    // The 32 free copies already cover the 8 asked for, so the count stays at 32, not 40.
    ObjectPool::Of(eng.activeScene()).Prewarm(eng.activeScene(), note, 8);
    EXPECT_EQ(ObjectPool::Of(eng.activeScene()).FreeCount(note), 32) << "free copies count towards a prewarm";
    std::vector<GameObject*> live;
    // At most 32 pointers are held at once, so the test's own vector never grows inside the
    // measured rounds.
    live.reserve(32);
    // Objects handed back before they ever started queue their Start again on every spawn,
    // and looking up a missing object walks the whole scene: neither may allocate.
    auto cycle = [&] {
        // Takes exactly the prewarmed stock, with no frame before it goes back.
        for (int i = 0; i < 32; ++i) live.push_back(&Pool::Spawn(note, lane));
        for (GameObject* g : live) Pool::Despawn(*g);
        live.clear();
        for (int i = 0; i < 4; ++i) live.push_back(&Pool::Spawn(note, lane));
        EXPECT_EQ(eng.activeScene().Find("Nowhere"), nullptr);
        eng.Frame();
        for (GameObject* g : live) Pool::Despawn(*g);
        live.clear();
    };
    cycle();  // settles container capacities (two frames: the start queue has two buffers)
    cycle();
    long before = TestAllocationCount();
    for (int round = 0; round < 10; ++round) cycle();
    EXPECT_EQ(TestAllocationCount() - before, 0);
}

}  // namespace
