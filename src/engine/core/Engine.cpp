#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
constexpr int kDefaultFrameRate = 60;
}  // namespace

Engine::Engine(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
    assert(backend_);
    previous_ = g_current;
    g_current = this;
    startNs_ = backend_->clock().NowNanoseconds();
    lastFrameNs_ = startNs_;
    paceOriginNs_ = startNs_;
    scenes_.AddSceneUnloadingListener([this](Scene& s) {
        for (auto& svc : services_) svc->OnSceneUnloading(s);
    });
    scenes_.AddSceneLoadedListener([this](Scene& s) {
        for (auto& svc : services_) svc->OnSceneLoaded(s);
    });
}

Engine::~Engine() {
    Shutdown();
    services_.clear();
    g_current = previous_;
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::SetTargetFrameRate(int fps) {
    targetFrameRate_ = fps;
    backend_->SetTargetFrameRate(fps > 0 ? fps : kDefaultFrameRate);
    paceOriginNs_ = backend_->clock().NowNanoseconds();
    framesPaced_ = 0;
}

void Engine::Step(const char* name) {
    if (frameStepObserver) frameStepObserver(name);
}

void Engine::RunStage(FrameStage stage) {
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->OnStage(stage);
}

void Engine::HandleEvents() {
    events_.clear();
    backend_->PollEvents(events_);
    input_.BeginFrame(events_, time_.unscaledDeltaTime);
    for (const InputEvent& ev : events_) {
        if (const auto* f = std::get_if<FocusEvent>(&ev)) {
            if (f->hasFocus == hasFocus_) continue;
            hasFocus_ = f->hasFocus;
            scenes_.active().BroadcastFocus(hasFocus_);
        } else if (const auto* p = std::get_if<PauseEvent>(&ev)) {
            scenes_.active().BroadcastPause(p->paused);
        } else if (std::holds_alternative<QuitEvent>(ev)) {
            RequestQuit();
        }
    }
}

// The frame order. Every frame runs exactly these steps, in this order:
//   1. pace to the target frame rate and advance time; services' BeginFrame (audio clock)
//   2. backend events become this frame's input state; focus and pause reach components
//   3. Start of components that became active and enabled since the last frame
//   4. Update of every active component, in scene (creation) order
//   5. timed sequences (coroutines) resumed
//   6. tweens advanced (the Tweens stage)
//   7. LateUpdate
//   8. rendering: the Render stage, then the backend draws the cameras and their passes
//   9. deferred destruction (Destroy calls of this frame and due delayed ones); EndFrame stage
//  10. a requested scene load replaces the scene
void Engine::Frame() {
    inFrame_ = true;
    struct EndOfFrame {
        bool& flag;
        ~EndOfFrame() { flag = false; }
    } endOfFrame{inFrame_};
    int fps = targetFrameRate_ > 0 ? targetFrameRate_ : kDefaultFrameRate;
    auto deadline = [&] { return paceOriginNs_ + framesPaced_ * 1'000'000'000LL / fps; };
    ++framesPaced_;
    std::int64_t now = backend_->clock().NowNanoseconds();
    if (now > deadline() + 1'000'000'000LL / fps) {  // fell behind: don't rush to catch up
        paceOriginNs_ = now;
        framesPaced_ = 0;
    }
    backend_->WaitUntil(deadline());

    // Time is kept in whole nanoseconds so that it never drifts from the clock: after N frames
    // of 1/fps each, time is exactly N/fps (as far as a double shows it).
    std::int64_t nowNs = backend_->clock().NowNanoseconds();
    std::int64_t stepNs = nowNs - lastFrameNs_;
    lastFrameNs_ = nowNs;
    auto maxStepNs = static_cast<std::int64_t>(static_cast<double>(time_.maximumDeltaTime) * 1e9);
    stepNs = std::clamp<std::int64_t>(stepNs, 0, maxStepNs);
    std::int64_t scaledNs = time_.timeScale == 1.0f
                                ? stepNs
                                : static_cast<std::int64_t>(std::llround(static_cast<double>(stepNs) * time_.timeScale));
    unscaledNs_ += stepNs;
    gameNs_ += scaledNs;
    time_.frameCount++;
    time_.unscaledDeltaTime = static_cast<float>(static_cast<double>(stepNs) * 1e-9);
    time_.deltaTime = static_cast<float>(static_cast<double>(scaledNs) * 1e-9);
    time_.unscaledTime = static_cast<double>(unscaledNs_) * 1e-9;
    time_.time = static_cast<double>(gameNs_) * 1e-9;
    scenes_.active().SetClock(time_.frameCount, time_.time, time_.unscaledTime);
    RunStage(FrameStage::BeginFrame);
    Step("BeginFrame");

    HandleEvents();
    Step("Input");

    scenes_.active().RunStarts();
    Step("Start");

    scenes_.active().RunUpdates();
    Step("Update");

    scenes_.active().ResumeCoroutines();
    Step("Coroutines");

    RunStage(FrameStage::Tweens);
    Step("Tweens");

    scenes_.active().RunLateUpdates();
    Step("LateUpdate");

    RunStage(FrameStage::Render);
    backend_->Render(scenes_.active());
    Step("Render");

    scenes_.active().ProcessDestroys();
    RunStage(FrameStage::EndFrame);
    Step("Destroy");

    if (scenes_.ApplyPendingLoad()) Step("SceneLoad");
}

void Engine::RunFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count && !quitRequested_; ++i) Frame();
}

bool Engine::RunUntil(const std::function<bool()>& done, std::int64_t maxFrames) {
    for (std::int64_t i = 0; i < maxFrames; ++i) {
        Frame();
        if (done()) return true;
        if (quitRequested_) break;
    }
    return done();
}

void Engine::Run() {
    while (!quitRequested_) Frame();
    Shutdown();
}

void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    scenes_.UnloadActive();
    for (auto& svc : services_) svc->OnQuit();
}

const TimeState& Time::state() { return Engine::Current().time(); }
void Time::SetTimeScale(float scale) { Engine::Current().mutableTime().timeScale = scale < 0 ? 0 : scale; }
double Time::realtimeSinceStartup() { return Engine::Current().realtimeSinceStartup(); }

}  // namespace engine
