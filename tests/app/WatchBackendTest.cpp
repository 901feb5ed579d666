// The watch backend's focus: the engine passes a focus change on only when it differs from the
// state it knows, so a watch must start from the focus its recording was played with and leave
// the engine knowing the window's focus when it ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "app/WatchBackend.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"

namespace {

using tovarin::app::Replay;
using tovarin::app::ReplayAppEvent;
using tovarin::app::WatchBackend;

// Logs the focus changes that the engine passes on, in order. A change that the engine drops as
// already known leaves no entry, which is what these tests look for.
struct FocusListener : engine::Component {
    std::vector<std::string> seen;
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
};

/// `frames` frames of 16 ms; frame `lostAt` (1 on) holds a focus loss.
Replay RecordingWithFocusLossAt(int frames, int lostAt) {
    // Here lostAt counts from 1 and must lie in 1..frames, because it is turned into an index by
    // subtracting 1: a loss at 2 goes into frames[1].
    Replay r;
    r.screenWidth = 1280;
    r.screenHeight = 720;
    r.frames.resize(static_cast<std::size_t>(frames));
    for (auto& f : r.frames) f.stepNs = 16'000'000;
    r.frames[static_cast<std::size_t>(lostAt - 1)].appEvents.push_back({ReplayAppEvent::Kind::FocusLost});
    return r;
}

// The backends are nested: the engine owns the watch backend, which owns the window's. The bare
// pointers stay valid while eng lives.
struct Rig {
    engine::HeadlessBackend* window = nullptr;
    WatchBackend* watch = nullptr;
    std::unique_ptr<engine::Engine> eng;
    FocusListener* listener = nullptr;

    Rig() {
        auto inner = std::make_unique<engine::HeadlessBackend>();
        // Each pointer is taken before its owner is moved away, since the unique_ptr is null
        // afterwards.
        window = inner.get();
        auto outer = std::make_unique<WatchBackend>(std::move(inner));
        watch = outer.get();
        eng = std::make_unique<engine::Engine>(std::move(outer));
        listener = &eng->activeScene().CreateGameObject("listener").AddComponent<FocusListener>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->Frame();
    }
};

TEST(WatchBackend, AWatchBegunWhileTheWindowIsUnfocusedStillPausesWhereItsPlayLostFocus) {
    Rig rig;
    rig.window->Inject(engine::FocusEvent{false});
    // An injected event reaches the engine with the next frame, so this one is needed for it to
    // know the window is unfocused before the watch begins.
    rig.Frames(1);
    const Replay replay = RecordingWithFocusLossAt(3, 2);
    rig.watch->BeginWatch(replay, nullptr);
    // Drops the blur of the window itself, leaving what the watch causes.
    rig.listener->seen.clear();
    rig.Frames(3);
    // The engine starts out unfocused, so without the leading "focus" it would drop the recorded
    // loss in frame 2 as no change, and the play would not pause.
    EXPECT_EQ(rig.listener->seen, (std::vector<std::string>{"focus", "blur"}))
        << "the recorded focus loss reaches the play as it did live";
    rig.watch->EndWatch();
    // The window's focus is handed back during a frame, so one must run after the watch ends
    // before it is checked.
    rig.Frames(1);
    EXPECT_FALSE(rig.eng->hasFocus()) << "the window is still unfocused after the watch";
}

TEST(WatchBackend, AfterAWatchTheEngineKnowsTheWindowsFocusAgain) {
    {
        SCOPED_TRACE("the recording ends unfocused, the window is focused");
        Rig rig;
        // The loss is in the last frame, so the engine is left unfocused while the window still
        // has the focus.
        const Replay replay = RecordingWithFocusLossAt(2, 2);
        rig.watch->BeginWatch(replay, nullptr);
        rig.Frames(2);
        rig.watch->EndWatch();
        rig.Frames(1);
        EXPECT_TRUE(rig.eng->hasFocus());
        rig.listener->seen.clear();
        // A real loss is passed on only if the engine took the window's focus back; had it stayed
        // unfocused, this would be no change.
        rig.window->Inject(engine::FocusEvent{false});
        rig.Frames(1);
        EXPECT_EQ(rig.listener->seen, std::vector<std::string>{"blur"}) << "the next real focus loss pauses a play";
    }
    {
        SCOPED_TRACE("the window loses focus during the watch");
        Rig rig;
        Replay replay = RecordingWithFocusLossAt(3, 1);
        // Index 1 is frame 2: the recording loses focus in frame 1 and regains it in frame 2, so
        // it ends focused.
        replay.frames[1].appEvents.push_back({ReplayAppEvent::Kind::FocusGained});
        rig.watch->BeginWatch(replay, nullptr);
        rig.Frames(1);
        // The window's own loss falls between the first and second watched frames, and the engine
        // must learn of it after the watch.
        rig.window->Inject(engine::FocusEvent{false});
        rig.Frames(2);
        rig.watch->EndWatch();
        // Cleared after the watch, so the single blur expected is the window's and not the
        // recorded one of frame 1.
        rig.listener->seen.clear();
        rig.Frames(1);
        EXPECT_EQ(rig.listener->seen, std::vector<std::string>{"blur"});
        EXPECT_FALSE(rig.eng->hasFocus());
    }
}

}  // namespace
