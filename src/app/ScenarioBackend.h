#pragma once
// A backend decorator for scripted runs: it wraps any backend (headless, or a real window) and
// replaces its clock and its input. The clock is virtual: each frame's wait advances it, either
// to the engine's deadline or, with a fixed frame rate, by exactly one frame step whatever the
// engine asks for, so a run is repeatable at any frame rate. Input comes from the script: the
// inner backend's events are drained every frame and only a quit is passed on. Drawing and
// every other call go to the inner backend.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Backend.h"

namespace tovarin::app {

class ScenarioBackend final : public engine::Backend {
public:
    /// Appends this frame's scripted events; called once per frame, before input is read.
    using EventSource = std::function<void(std::vector<engine::InputEvent>& out)>;
    /// The clock's advance in ns for frame `frame` (the first is 1); none leaves the step to the
    /// frame rate or the engine's deadline.
    using StepSource = std::function<std::optional<std::int64_t>(std::int64_t frame)>;

    /// `fixedFrameRate` > 0 makes every frame exactly 1/fixedFrameRate seconds long.
    ScenarioBackend(std::unique_ptr<engine::Backend> inner, int fixedFrameRate = 0);

    void SetEventSource(EventSource source) { source_ = std::move(source); }
    void SetStepSource(StepSource source) { steps_ = std::move(source); }
    /// Waits on the inner backend's clock so that the virtual clock runs no faster than real
    /// time (a replay watched in the window).
    void SetRealTimePacing(bool on) { pacing_ = on; }
    [[nodiscard]] engine::Backend& inner() { return *inner_; }
    [[nodiscard]] int fixedFrameRate() const { return fixedFrameRate_; }

    [[nodiscard]] const engine::Clock& clock() const override { return clock_; }
    void WaitUntil(std::int64_t deadlineNs) override;
    void PollEvents(std::vector<engine::InputEvent>& out) override;
    void Render(engine::Scene& scene) override { inner_->Render(scene); }
    /// A script's resize: from now on the game's screen is `width` x `height`; a window is asked
    /// to take that size (the game lays out for the scripted size whatever the window becomes).
    void SetScreenSize(int width, int height) {
        screen_ = std::pair{width, height};
        inner_->RequestScreenSize(width, height);
    }
    void RequestScreenSize(int width, int height) override { SetScreenSize(width, height); }
    [[nodiscard]] int screenWidth() const override { return screen_ ? screen_->first : inner_->screenWidth(); }
    [[nodiscard]] int screenHeight() const override { return screen_ ? screen_->second : inner_->screenHeight(); }
    [[nodiscard]] float dpi() const override { return inner_->dpi(); }
    [[nodiscard]] bool isHeadless() const override { return inner_->isHeadless(); }
    void SetTargetFrameRate(int framesPerSecond) override { inner_->SetTargetFrameRate(framesPerSecond); }

private:
    void Step(std::int64_t deadlineNs);
    std::unique_ptr<engine::Backend> inner_;
    engine::VirtualClock clock_;
    int fixedFrameRate_;
    std::int64_t framesStepped_ = 0;  // fixed steps are counted so that they never drift
    std::int64_t framesWaited_ = 0;
    EventSource source_;
    StepSource steps_;
    bool pacing_ = false;
    std::optional<std::int64_t> paceOriginNs_;  // the inner clock's reading at virtual time 0
    std::vector<engine::InputEvent> drained_;
    std::optional<std::pair<int, int>> screen_;
};

}  // namespace tovarin::app
