#pragma once
// Backend without a window: a virtual clock that jumps to each frame's deadline, input events
// injected by the caller, nothing drawn. Frames run as fast as the machine allows and every
// run with the same inputs gives the same results.

#include <vector>

#include "engine/core/Backend.h"

namespace engine {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(int width = 1280, int height = 720) : width_(width), height_(height) {}

    [[nodiscard]] const Clock& clock() const override { return clock_; }
    void WaitUntil(std::int64_t deadlineNs) override { clock_.Advance(deadlineNs - clock_.NowNanoseconds()); }
    void PollEvents(std::vector<InputEvent>& out) override;
    void Render(Scene&) override { ++framesRendered_; }
    [[nodiscard]] int screenWidth() const override { return width_; }
    [[nodiscard]] int screenHeight() const override { return height_; }
    [[nodiscard]] bool isHeadless() const override { return true; }

    /// Queues an event for the next frame.
    void Inject(InputEvent event) { pending_.push_back(std::move(event)); }
    /// Changes the screen size; a ResizeEvent reaches the next frame.
    void SetScreenSize(int width, int height);
    void RequestScreenSize(int width, int height) override { SetScreenSize(width, height); }
    [[nodiscard]] std::int64_t framesRendered() const { return framesRendered_; }
    VirtualClock& virtualClock() { return clock_; }

private:
    VirtualClock clock_;
    std::vector<InputEvent> pending_;
    int width_, height_;
    std::int64_t framesRendered_ = 0;
};

}  // namespace engine
