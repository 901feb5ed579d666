#pragma once
// Timed sequences as C++20 coroutines.
//
//   Coroutine Blink(SpriteRenderer& sr) {
//       for (int i = 0; i < 3; ++i) {
//           sr.color.a = 0;  co_await WaitForSeconds{0.1f};
//           sr.color.a = 1;  co_await NextFrame{};
//       }
//   }
//   StartCoroutine(Blink(*sr));
//
// A sequence runs at once up to its first co_await; afterwards the scheduler resumes it on the
// main thread between frames, never earlier than the next frame. Awaiting another Coroutine
// runs it to completion first. Every wait of game time uses the scaled clock of Time.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using CoroutineId = std::uint64_t;

/// Resume after this many seconds of game time (at least one frame later).
struct WaitForSeconds {
    float seconds = 0;
};
/// Resume after this many seconds of unscaled time (at least one frame later).
struct WaitForSecondsRealtime {
    float seconds = 0;
};
/// Resume on the next frame.
struct NextFrame {};
/// Resume on the first later frame on which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
};
/// Resume on the first later frame on which the condition no longer holds.
struct WaitWhile {
    std::function<bool()> condition;
};

class Coroutine {
public:
    struct promise_type;
    using HandleType = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Frame, GameSeconds, RealSeconds, Until, While, Child };
    struct Wait {
        WaitKind kind = WaitKind::None;
        double amount = 0;  // seconds for the timed waits, turned into a deadline by the scheduler
        std::function<bool()> condition;
        HandleType child;
    };

    template <class W>
    struct Awaiter {
        Wait wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(HandleType h) noexcept { h.promise().wait = std::move(wait); }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Wait wait;
        std::exception_ptr error;

        Coroutine get_return_object() { return Coroutine(HandleType::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        Awaiter<NextFrame> await_transform(NextFrame) { return {Wait{WaitKind::Frame, 0, {}, {}}}; }
        Awaiter<WaitForSeconds> await_transform(WaitForSeconds w) {
            return {Wait{WaitKind::GameSeconds, w.seconds, {}, {}}};
        }
        Awaiter<WaitForSecondsRealtime> await_transform(WaitForSecondsRealtime w) {
            return {Wait{WaitKind::RealSeconds, w.seconds, {}, {}}};
        }
        Awaiter<WaitUntil> await_transform(WaitUntil w) {
            return {Wait{WaitKind::Until, 0, std::move(w.condition), {}}};
        }
        Awaiter<WaitWhile> await_transform(WaitWhile w) {
            return {Wait{WaitKind::While, 0, std::move(w.condition), {}}};
        }
        Awaiter<Coroutine> await_transform(Coroutine child) {
            return {Wait{WaitKind::Child, 0, {}, child.Release()}};
        }
    };

    Coroutine() = default;
    Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Coroutine() {
        if (handle_) handle_.destroy();
    }

    [[nodiscard]] bool Valid() const { return static_cast<bool>(handle_); }
    /// Hands the coroutine frame to the caller, who must destroy it.
    HandleType Release() { return std::exchange(handle_, {}); }

private:
    explicit Coroutine(HandleType h) : handle_(h) {}
    HandleType handle_;
};

/// Runs the coroutines of one scene. Owners are opaque keys (the components).
class CoroutineScheduler {
public:
    CoroutineScheduler() = default;
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;
    ~CoroutineScheduler();

    /// The clock values the next Start/Resume use.
    void SetClock(std::int64_t frame, double gameTime, double realTime) {
        frame_ = frame;
        gameTime_ = gameTime;
        realTime_ = realTime;
    }

    /// Runs the coroutine up to its first suspension; returns 0 when it finished at once.
    CoroutineId Start(const void* owner, Coroutine routine);
    void Stop(CoroutineId id);
    void StopAll(const void* owner);
    void StopEverything();
    /// Resumes every coroutine whose wait is over; called once per frame.
    void ResumeDue();

    [[nodiscard]] std::size_t RunningCount() const;
    [[nodiscard]] bool IsRunning(CoroutineId id) const;

private:
    struct Running {
        CoroutineId id = 0;
        const void* owner = nullptr;
        std::vector<Coroutine::HandleType> stack;  // innermost awaited coroutine last
        std::int64_t suspendedFrame = 0;
        double deadline = 0;
        bool stopped = false;
        bool active = false;  // currently being resumed
    };

    void Advance(std::size_t index);
    bool Ready(const Running& r) const;
    static void DestroyStack(Running& r);
    void Compact();

    std::vector<Running> running_;
    CoroutineId nextId_ = 1;
    std::int64_t frame_ = 0;
    double gameTime_ = 0, realTime_ = 0;
    int depth_ = 0;
};

}  // namespace engine
