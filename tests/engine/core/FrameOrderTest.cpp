/*
 * Pins the order of work inside one engine frame and the delivery of application events. A
 * service, a component, a coroutine and the engine's step observer append to one shared event
 * list, so their relative order can be compared as a single sequence. The focus test instead
 * injects events into the headless backend and reads what the listeners saw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"

using namespace engine;

namespace {

// Shared by the tests that compare event order, so each of them clears it before building its
// engine.
std::vector<std::string> g_events;

struct StageRecorder : EngineService {
    void OnStage(FrameStage stage) override {
        // Indexed by the numeric value of the stage, so the names must stay in enum order and
        // cover each stage the engine sends.
        static const char* names[] = {"stage:BeginFrame", "stage:Tweens", "stage:Render", "stage:EndFrame"};
        g_events.emplace_back(names[static_cast<int>(stage)]);
    }
};

Coroutine Ticker() {
    for (;;) {
        co_await NextFrame{};
        g_events.emplace_back("coroutine");
    }
}

struct Actor : Component {
    bool loadNext = false;
    void Start() override {
        g_events.emplace_back("Start");
        StartCoroutine(Ticker());
    }
    void Update() override {
        g_events.emplace_back("Update");
        if (loadNext) {
            // Asks for both a scene load and the destruction of its own object in one Update, to
            // show that destruction is handled first and the load last.
            Scenes::LoadScene("Next");
            scene().Destroy(gameObject());
        }
    }
    void LateUpdate() override { g_events.emplace_back("LateUpdate"); }
    void OnDestroy() override { g_events.emplace_back("OnDestroy"); }
};

struct Newcomer : Component {
    void Awake() override { g_events.emplace_back("next.Awake"); }
};

TEST(FrameOrder, EveryFrameRunsTheStepsInTheDocumentedOrder) {
    g_events.clear();
    Engine eng(std::make_unique<HeadlessBackend>());
    eng.AddService<StageRecorder>();
    eng.scenes().Register("First", [](Scene& s) { s.CreateGameObject("actor").AddComponent<Actor>(); });
    eng.scenes().Register("Next", [](Scene& s) { s.CreateGameObject("n").AddComponent<Newcomer>(); });
    ASSERT_TRUE(eng.scenes().LoadNow("First"));
    eng.frameStepObserver = [](const char* step) { g_events.emplace_back(std::string("step:") + step); };

    // Two warm-up frames get Start out of the way and leave Ticker suspended, so the third frame
    // shows an ordinary resume.
    eng.Frame();
    eng.Frame();
    eng.activeScene().Find("actor")->GetComponent<Actor>()->loadNext = true;
    g_events.clear();
    eng.Frame();

    // A step is reported after its work, so "Update" comes before "step:Update". The EndFrame
    // stage falls inside the Destroy step, after OnDestroy, and the new scene wakes before
    // "step:SceneLoad".
    const std::vector<std::string> expected = {
        "stage:BeginFrame", "step:BeginFrame", "step:Input",      "step:Start",       "Update",
        "step:Update",      "coroutine",       "step:Coroutines", "stage:Tweens",     "step:Tweens",
        "LateUpdate",       "step:LateUpdate", "stage:Render",    "step:Render",      "OnDestroy",
        "stage:EndFrame",   "step:Destroy",    "next.Awake",      "step:SceneLoad",
    };
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(eng.activeScene().name(), "Next");
}

TEST(FrameOrder, StartRunsBeforeTheFirstUpdateOfTheFrameAfterCreation) {
    g_events.clear();
    Engine eng(std::make_unique<HeadlessBackend>());
    eng.activeScene().CreateGameObject("actor").AddComponent<Actor>();
    eng.frameStepObserver = [](const char* step) { g_events.emplace_back(std::string("step:") + step); };
    eng.Frame();
    // No stage entries appear because this engine has no StageRecorder, and no "step:SceneLoad"
    // because no load is pending.
    const std::vector<std::string> expected = {"step:BeginFrame", "step:Input",      "Start",        "step:Start",
                                               "Update",          "step:Update",     "step:Coroutines", "step:Tweens",
                                               "LateUpdate",      "step:LateUpdate", "step:Render",  "step:Destroy"};
    EXPECT_EQ(g_events, expected) << "a coroutine started in Start waits for the next frame";
}

struct FocusListener : Component {
    std::vector<std::string> seen;
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
};

TEST(FrameOrder, FocusAndPauseEventsReachActiveComponents) {
    auto backend = std::make_unique<HeadlessBackend>();
    // Taken before the move, since the engine then owns the backend; valid only while eng lives.
    HeadlessBackend* hb = backend.get();
    Engine eng(std::move(backend));
    auto& l = eng.activeScene().CreateGameObject("l").AddComponent<FocusListener>();
    GameObject& off = eng.activeScene().CreateGameObject("off");
    auto& hidden = off.AddComponent<FocusListener>();
    off.SetActive(false);
    hb->Inject(FocusEvent{false});
    hb->Inject(PauseEvent{true});
    hb->Inject(FocusEvent{false});  // repeated: not sent again
    eng.Frame();
    hb->Inject(PauseEvent{false});
    hb->Inject(FocusEvent{true});
    eng.Frame();
    // Four entries from five injected events: the second FocusEvent{false} changes nothing. Within
    // a frame, events arrive in the order they were injected.
    EXPECT_EQ(l.seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(hidden.seen.empty());
    hb->Inject(QuitEvent{});
    eng.Frame();
    EXPECT_TRUE(eng.quitRequested());
}

}  // namespace
