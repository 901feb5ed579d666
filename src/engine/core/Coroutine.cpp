#include "engine/core/Coroutine.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Waits are given in float seconds (0.1f is a little more than 0.1): a microsecond of slack
// lets a wait end on the frame whose time reaches it.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

CoroutineScheduler::~CoroutineScheduler() { StopEverything(); }

void CoroutineScheduler::DestroyStack(Running& r) {
    // Innermost first: a parent frame owns nothing of its child's.
    while (!r.stack.empty()) {
        // A sequence stopped from inside may suspend on a child it has not handed over yet.
        if (auto child = std::exchange(r.stack.back().promise().wait.child, {})) child.destroy();
        r.stack.back().destroy();
        r.stack.pop_back();
    }
}

CoroutineId CoroutineScheduler::Start(const void* owner, Coroutine routine) {
    if (!routine.Valid()) return 0;
    Running r;
    r.id = nextId_++;
    r.owner = owner;
    r.stack.push_back(routine.Release());
    r.suspendedFrame = frame_ - 1;  // ready now: a fresh coroutine runs at once
    running_.push_back(std::move(r));
    CoroutineId id = running_.back().id;
    Advance(running_.size() - 1);
    return IsRunning(id) ? id : 0;
}

bool CoroutineScheduler::Ready(const Running& r) const {
    const Coroutine::Wait& w = r.stack.back().promise().wait;
    if (w.kind == Coroutine::WaitKind::None) return true;
    if (frame_ <= r.suspendedFrame) return false;
    switch (w.kind) {
        case Coroutine::WaitKind::None:
        case Coroutine::WaitKind::Frame: return true;
        case Coroutine::WaitKind::GameSeconds: return gameTime_ + kTimeTolerance >= r.deadline;
        case Coroutine::WaitKind::RealSeconds: return realTime_ + kTimeTolerance >= r.deadline;
        case Coroutine::WaitKind::Until: return !w.condition || w.condition();
        case Coroutine::WaitKind::While: return !w.condition || !w.condition();
        case Coroutine::WaitKind::Child: return false;
    }
    return false;
}

void CoroutineScheduler::Advance(std::size_t index) {
    ++depth_;
    running_[index].active = true;
    for (;;) {
        // running_ may grow while a coroutine runs; always index, never keep references.
        if (running_[index].stopped || running_[index].stack.empty()) break;
        if (!Ready(running_[index])) break;
        Coroutine::HandleType h = running_[index].stack.back();
        h.promise().wait = {};
        h.resume();
        Running& r = running_[index];
        if (r.stopped) break;
        if (h.done()) {
            if (h.promise().error) {
                try {
                    std::rethrow_exception(h.promise().error);
                } catch (const std::exception& e) {
                    Log::Error(std::string("a timed sequence stopped with an error: ") + e.what());
                } catch (...) {
                    Log::Error("a timed sequence stopped with an unknown error");
                }
                DestroyStack(r);
                break;
            }
            h.destroy();
            r.stack.pop_back();
            if (!r.stack.empty()) r.stack.back().promise().wait = {};  // the parent goes on at once
            continue;
        }
        Coroutine::Wait& w = h.promise().wait;
        r.suspendedFrame = frame_;
        switch (w.kind) {
            case Coroutine::WaitKind::Child: {
                Coroutine::HandleType child = std::exchange(w.child, {});
                r.stack.push_back(child);  // runs at once, as a fresh coroutine does
                break;
            }
            case Coroutine::WaitKind::GameSeconds: r.deadline = gameTime_ + w.amount; break;
            case Coroutine::WaitKind::RealSeconds: r.deadline = realTime_ + w.amount; break;
            default: break;
        }
        if (w.kind == Coroutine::WaitKind::None) w.kind = Coroutine::WaitKind::Frame;  // bare suspension
    }
    Running& r = running_[index];
    r.active = false;
    if (r.stopped || r.stack.empty()) {
        DestroyStack(r);
        r.stopped = true;
    }
    --depth_;
}

void CoroutineScheduler::ResumeDue() {
    std::size_t count = running_.size();  // coroutines started now wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        if (!running_[i].stopped) Advance(i);
    }
    if (depth_ == 0) Compact();
}

void CoroutineScheduler::Stop(CoroutineId id) {
    for (auto& r : running_) {
        if (r.id != id || r.stopped) continue;
        r.stopped = true;
        if (!r.active) DestroyStack(r);  // a running frame is destroyed once it suspends
    }
}

void CoroutineScheduler::StopAll(const void* owner) {
    for (auto& r : running_) {
        if (r.owner != owner || r.stopped) continue;
        r.stopped = true;
        if (!r.active) DestroyStack(r);
    }
}

void CoroutineScheduler::StopEverything() {
    for (auto& r : running_) {
        r.stopped = true;
        if (!r.active) DestroyStack(r);
    }
    if (depth_ == 0) Compact();
}

void CoroutineScheduler::Compact() {
    std::erase_if(running_, [](const Running& r) { return r.stopped && r.stack.empty(); });
}

std::size_t CoroutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(running_.begin(), running_.end(),
                                                   [](const Running& r) { return !r.stopped; }));
}

bool CoroutineScheduler::IsRunning(CoroutineId id) const {
    return std::any_of(running_.begin(), running_.end(),
                       [id](const Running& r) { return r.id == id && !r.stopped; });
}

}  // namespace engine
