// Hooks that change the hierarchy, the active state or the running sequences while the scene
// is in the middle of activating, deactivating or destroying objects.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"

using namespace engine;

namespace {

// Runs the given action from one hook and counts the enable/disable pairs it receives.
class Hooked : public Component {
public:
    std::function<void(Hooked&)> onEnable, onDisable, onDestroy;
    int enables = 0, disables = 0, destroys = 0;
    void OnEnable() override {
        ++enables;
        // The action is moved out before it runs, so it fires once even if it triggers the same
        // hook again, as toggling the active state can. The counter still counts each call.
        if (auto f = std::exchange(onEnable, {})) f(*this);
    }
    void OnDisable() override {
        ++disables;
        if (auto f = std::exchange(onDisable, {})) f(*this);
    }
    void OnDestroy() override {
        ++destroys;
        if (auto f = std::exchange(onDestroy, {})) f(*this);
    }
};

struct LifeCycleEdge : ::testing::Test {
    LifeCycleEdge() : eng(std::make_unique<HeadlessBackend>()) {}
    Scene& scene() { return eng.activeScene(); }
    Engine eng;
};

// The first component's hook adds four more while the object's components are being disabled. The
// second must still get exactly one OnDisable even if the list's storage moves meanwhile.
TEST_F(LifeCycleEdge, AComponentAddedFromOnDisableDuringDestructionIsSafe) {
    GameObject& g = scene().CreateGameObject("G");
    auto& first = g.AddComponent<Hooked>();
    int secondDisables = 0;
    g.AddComponent<Hooked>().onDisable = [&](Hooked&) { ++secondDisables; };
    first.onDisable = [](Hooked& h) {
        for (int i = 0; i < 4; ++i) h.gameObject().AddComponent<Hooked>();  // outgrows the list
    };
    scene().Destroy(g);
    eng.Frame();
    EXPECT_EQ(secondDisables, 1);
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

TEST_F(LifeCycleEdge, ObjectsMovedOrCreatedByDestroyHooksLeaveNoDanglingLinks) {
    // A child re-parented to the root while its parent dies, and a child created under a dying
    // object: both were (or became) part of the destroyed hierarchy and go with it.
    GameObject& parent = scene().CreateGameObject("Parent");
    GameObject& moved = scene().CreateGameObject("Moved", &parent.transform());
    Handle<GameObject> movedHandle(&moved);
    Handle<GameObject> late;
    auto& h = parent.AddComponent<Hooked>();
    h.onDestroy = [&](Hooked& self) {
        // The handle must still be valid here: the child has not yet been removed when its
        // parent's OnDestroy runs.
        movedHandle->transform().SetParent(nullptr);
        late = &self.scene().CreateGameObject("Late", &self.transform());
        // Gives the late object a component too, so the teardown has to cover components created
        // during destruction.
        late->AddComponent<Hooked>();
    };
    scene().Destroy(parent);
    eng.Frame();
    EXPECT_FALSE(movedHandle);
    EXPECT_FALSE(late);
    // Moved was made a root by the hook, so a stale entry would remain in this list if destruction
    // missed it.
    EXPECT_TRUE(scene().RootTransforms().empty());
    EXPECT_EQ(scene().ObjectCount(), 0u);
    EXPECT_EQ(scene().Find("Moved"), nullptr);
}

TEST_F(LifeCycleEdge, SetActiveFromAnEnableOrDisableHookLeavesTheOtherComponentsConsistent) {
    for (bool fromEnable : {true, false}) {
        GameObject& g = scene().CreateGameObject("G");
        auto& first = g.AddComponent<Hooked>();
        auto& second = g.AddComponent<Hooked>();
        if (fromEnable) {
            g.SetActive(false);
            // Trace: both start at 1 enable, 0 disables; the first SetActive(false) makes it 1 and
            // 1. Activating enables the first again, then its hook deactivates the object, so the
            // first ends at 2 and 2. The second must balance too, whether or not it was enabled in
            // between.
            first.onEnable = [](Hooked& h) { h.gameObject().SetActive(false); };
            g.SetActive(true);
        } else {
            // The reverse case: the object ends active, so each component must have one more
            // enable than disables.
            first.onDisable = [](Hooked& h) { h.gameObject().SetActive(true); };
            g.SetActive(false);
        }
        bool active = g.activeInHierarchy();
        EXPECT_EQ(active, !fromEnable) << fromEnable;
        EXPECT_EQ(first.enables - first.disables, active ? 1 : 0) << fromEnable;
        EXPECT_EQ(second.enables - second.disables, active ? 1 : 0)
            << "the component after the hook follows the object's final state; fromEnable=" << fromEnable;
        // Removes the object at once, so the next round starts with an empty scene; first and
        // second must not be used after this.
        scene().DestroyImmediate(g);
    }
}

// The token is a parameter, so it lives in the coroutine frame, and its use count tells whether
// that frame was destroyed.
Coroutine WaitAFrame(std::shared_ptr<int> token) {
    (void)token;
    co_await NextFrame{};
}

Coroutine StopsItselfThenAwaits(Component& owner, CoroutineId* self, std::shared_ptr<int> token) {
    co_await NextFrame{};
    // Reads the id only after a frame has passed, when the caller has stored it. The body then
    // continues and awaits another coroutine although it is already stopped, which is the case
    // under test.
    owner.StopCoroutine(*self);
    co_await WaitAFrame(std::move(token));
}

TEST_F(LifeCycleEdge, ASequenceStoppedBeforeItAwaitsAnotherReleasesTheOther) {
    auto& c = scene().CreateGameObject("G").AddComponent<Hooked>();
    auto token = std::make_shared<int>(0);
    CoroutineId id = 0;
    id = c.StartCoroutine(StopsItselfThenAwaits(c, &id, token));
    eng.RunFrames(3);
    EXPECT_FALSE(scene().coroutines().IsRunning(id));
    // Only the test's own copy may remain; a leaked WaitAFrame frame would hold a second one.
    EXPECT_EQ(token.use_count(), 1) << "the awaited sequence's frame was never destroyed";
}

}  // namespace
