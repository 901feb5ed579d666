#pragma once
// The audio clock of a device that pulls the mixer one period at a time from its own thread.
//
// The mixer's own count (dspSamples) jumps a whole period at each pull, and the pulls come
// with the jitter of the operating system's audio thread. This clock notes, at each period,
// the DSP sample the device has reached and the steady-clock time, and between periods it
// runs on at the nominal rate from a smoothed anchor:
//   - at each period the anchor moves a fraction (kGain) of the way towards the observation,
//     so callback jitter is damped and a device that runs a little fast or slow is followed
//     (the lag this leaves is the rate error per period divided by kGain: microseconds);
//   - an observation further off than kSnapPeriods periods (a stall, a suspended device)
//     moves the anchor to it at once;
//   - a reading never goes back (monotonic) and never passes the samples handed to the
//     device so far, so it is never ahead of what the mixer has rendered.
//
// Render is for the device's thread; Read for any thread (typically the game thread). Both
// take one short lock.

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "engine/core/Clock.h"

namespace engine {

class Mixer;

class DeviceClock {
public:
    /// Fraction of an observation's error taken at each period.
    static constexpr double kGain = 0.125;
    /// Errors beyond this many periods (or kSnapSeconds, whichever is more) are taken at once.
    static constexpr double kSnapPeriods = 4.0;
    static constexpr double kSnapSeconds = 0.05;

    /// `sampleRate` is the mixer's; `clock` the clock the periods and readings are timed by
    /// (the steady clock for a real device; must outlive this object).
    explicit DeviceClock(int sampleRate, const Clock& clock = SteadyClock::Instance());

    /// Starts over at DSP sample `samples` (the mixer's dspSamples when the device starts).
    void Reset(std::int64_t samples);

    /// Audio thread: renders one period of `frames` frames from `mixer` into `out` and notes
    /// that the device took them now (the clock is read before rendering).
    void Render(Mixer& mixer, float* out, std::size_t frames);
    /// Notes that at `nowNs` the device took the frames [first, first + frames).
    void OnPeriod(std::int64_t nowNs, std::int64_t first, std::int64_t frames);

    /// The smoothed position in DSP samples at `nowNs`, or now.
    [[nodiscard]] double ReadAt(std::int64_t nowNs) const;
    [[nodiscard]] double Read() const { return ReadAt(clock_.NowNanoseconds()); }

    /// Periods noted since the last Reset.
    [[nodiscard]] std::int64_t periods() const;
    /// Samples handed to the device so far.
    [[nodiscard]] std::int64_t handedOut() const;

private:
    const Clock& clock_;
    double samplesPerNs_;
    mutable std::mutex mutex_;
    bool anchored_ = false;
    std::int64_t anchorNs_ = 0;
    double anchorSamples_ = 0;
    std::int64_t handed_ = 0;
    std::int64_t periods_ = 0;
    mutable double last_ = 0;
};

}  // namespace engine
