#pragma once
// Monotonic clocks. The real backend reads the steady clock; the headless backend reads a
// virtual clock that only moves when the frame loop advances it, so a run is repeatable and
// a whole chart plays in milliseconds of real time.

#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    /// Nanoseconds since an arbitrary fixed origin; never decreases.
    [[nodiscard]] virtual std::int64_t NowNanoseconds() const = 0;
    [[nodiscard]] double NowSeconds() const { return static_cast<double>(NowNanoseconds()) * 1e-9; }
};

class SteadyClock final : public Clock {
public:
    [[nodiscard]] std::int64_t NowNanoseconds() const override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    /// A process-wide instance for code that runs without an engine.
    static const SteadyClock& Instance() {
        static SteadyClock clock;
        return clock;
    }
};

class VirtualClock final : public Clock {
public:
    [[nodiscard]] std::int64_t NowNanoseconds() const override { return now_; }
    void Advance(std::int64_t nanoseconds) {
        if (nanoseconds > 0) now_ += nanoseconds;
    }

private:
    std::int64_t now_ = 0;
};

}  // namespace engine
