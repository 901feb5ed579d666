#pragma once
// Measures elapsed time on a Clock (by default the running engine's clock, so it is virtual in
// headless runs). Stop keeps the reading; Start goes on from it; Reset clears it.

#include <cstdint>

#include "engine/core/Clock.h"

namespace engine {

class Stopwatch {
public:
    /// Uses the current engine's clock, or the steady clock when no engine runs.
    Stopwatch();
    explicit Stopwatch(const Clock& clock) : clock_(&clock) {}

    static Stopwatch StartNew() {
        Stopwatch s;
        s.Start();
        return s;
    }

    void Start();
    void Stop();
    /// Stops and clears the reading.
    void Reset();
    /// Clears the reading and starts again.
    void Restart();

    [[nodiscard]] bool IsRunning() const { return running_; }
    /// Elapsed whole milliseconds (truncated).
    [[nodiscard]] std::int64_t ElapsedMilliseconds() const { return ElapsedNanoseconds() / 1'000'000; }
    [[nodiscard]] std::int64_t ElapsedNanoseconds() const;
    [[nodiscard]] double ElapsedSeconds() const { return static_cast<double>(ElapsedNanoseconds()) * 1e-9; }

private:
    const Clock* clock_;
    std::int64_t accumulated_ = 0;
    std::int64_t startedAt_ = 0;
    bool running_ = false;
};

}  // namespace engine
