/*
 * Steps a virtual clock once per frame wait and swaps the inner backend's input for scripted
 * events, letting only quits through.
 */
#include "app/ScenarioBackend.h"

#include <cassert>

namespace tovarin::app {

ScenarioBackend::ScenarioBackend(std::unique_ptr<engine::Backend> inner, int fixedFrameRate)
    : inner_(std::move(inner)), fixedFrameRate_(fixedFrameRate > 0 ? fixedFrameRate : 0) {
    assert(inner_);
}

void ScenarioBackend::WaitUntil(std::int64_t deadlineNs) {
    Step(deadlineNs);
    if (pacing_) {
        // Taken after the first paced step, so that wait ends at once and virtual time already
        // passed is not waited for.
        if (!paceOriginNs_) paceOriginNs_ = inner_->clock().NowNanoseconds() - clock_.NowNanoseconds();
        inner_->WaitUntil(*paceOriginNs_ + clock_.NowNanoseconds());
    }
}

void ScenarioBackend::Step(std::int64_t deadlineNs) {
    ++framesWaited_;
    if (steps_) {
        if (std::optional<std::int64_t> step = steps_(framesWaited_)) {
            clock_.Advance(*step);
            return;
        }
    }
    if (fixedFrameRate_ > 0) {
        ++framesStepped_;
        // Computed from the frame count, so rounding never adds up: at 60 fps frame 1 ends at
        // 16,666,666 ns and frame 3 at exactly 50,000,000.
        std::int64_t target = framesStepped_ * 1'000'000'000LL / fixedFrameRate_;
        clock_.Advance(target - clock_.NowNanoseconds());
    } else {
        clock_.Advance(deadlineNs - clock_.NowNanoseconds());
    }
}

void ScenarioBackend::PollEvents(std::vector<engine::InputEvent>& out) {
    drained_.clear();
    inner_->PollEvents(drained_);
    for (const auto& e : drained_)
        if (std::holds_alternative<engine::QuitEvent>(e)) out.emplace_back(engine::QuitEvent{});
    if (source_) source_(out);
}

}  // namespace tovarin::app
