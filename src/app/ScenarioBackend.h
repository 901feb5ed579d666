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
#include <vector>

#include "engine/core/Backend.h"

namespace tovarin::app {

class ScenarioBackend final : public engine::Backend {
public:
    /// Appends this frame's scripted events; called once per frame, before input is read.
    using EventSource = std::function<void(std::vector<engine::InputEvent>& out)>;

    /// `fixedFrameRate` > 0 makes every frame exactly 1/fixedFrameRate seconds long.
    ScenarioBackend(std::unique_ptr<engine::Backend> inner, int fixedFrameRate = 0);

    void SetEventSource(EventSource source) { source_ = std::move(source); }
    [[nodiscard]] engine::Backend& inner() { return *inner_; }
    [[nodiscard]] int fixedFrameRate() const { return fixedFrameRate_; }

    [[nodiscard]] const engine::Clock& clock() const override { return clock_; }
    void WaitUntil(std::int64_t deadlineNs) override;
    void PollEvents(std::vector<engine::InputEvent>& out) override;
    void Render(engine::Scene& scene) override { inner_->Render(scene); }
    [[nodiscard]] int screenWidth() const override { return inner_->screenWidth(); }
    [[nodiscard]] int screenHeight() const override { return inner_->screenHeight(); }
    [[nodiscard]] float dpi() const override { return inner_->dpi(); }
    [[nodiscard]] bool isHeadless() const override { return inner_->isHeadless(); }
    void SetTargetFrameRate(int framesPerSecond) override { inner_->SetTargetFrameRate(framesPerSecond); }

private:
    std::unique_ptr<engine::Backend> inner_;
    engine::VirtualClock clock_;
    int fixedFrameRate_;
    std::int64_t framesStepped_ = 0;  // fixed steps are counted so that they never drift
    EventSource source_;
    std::vector<engine::InputEvent> drained_;
};

}  // namespace tovarin::app
