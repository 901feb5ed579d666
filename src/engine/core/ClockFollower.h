#pragma once
// Keeps a stopwatch on a reference clock that runs at its own rate (a sound device's crystal
// is up to 50 ppm off the system clock: 12 ms over a four-minute song), without the reading
// ever stepping visibly. Give it, once a frame, the stopwatch's reading and the reference's
// (or none while the reference does not run); it returns the reading to use:
//   stopwatch + correction, where the correction
//   - is 0 until the difference between the two has been measured over the first kAnchorFrames
//     observations; that difference is then the one kept, so the start is what it was;
//   - follows the difference's drift from there through a low-pass filter (time constant
//     kFilterSeconds, so a reference that jitters from frame to frame is averaged), once the
//     filtered drift is more than kDeadbandMs off, until it is within kSettleMs again (a
//     reference on the stopwatch's own clock, as in headless runs, never moves it);
//   - moves by at most kMaxSlew of the time elapsed per frame, so each frame's step is the
//     frame time within 2 %;
//   - jumps at once when the reference is more than kJumpMs off (a stall of the sound device,
//     a seek): forwards in one step, backwards by holding the reading until the reference has
//     caught up. A reading never goes below the one before (until Reset).
// Reset when the stopwatch restarts.

#include <cstdint>
#include <optional>

namespace engine {

class ClockFollower {
public:
    static constexpr int kAnchorFrames = 30;
    static constexpr double kFilterSeconds = 0.25;
    static constexpr double kDeadbandMs = 0.5;
    static constexpr double kSettleMs = 0.05;
    static constexpr double kMaxSlew = 0.02;
    static constexpr double kJumpMs = 50;

    /// Forgets the measured difference and the last reading (the stopwatch starts again).
    void Reset();
    /// One frame: `stopwatchNs` the stopwatch's reading, `referenceNs` the reference's (none
    /// while it does not run). Returns the corrected reading, never below the last one.
    std::int64_t Follow(std::int64_t stopwatchNs, std::optional<std::int64_t> referenceNs);

    /// What is added to the stopwatch now.
    [[nodiscard]] std::int64_t correctionNs() const { return correctionNs_; }
    /// Whether the difference to keep has been measured.
    [[nodiscard]] bool anchored() const { return anchorCount_ >= kAnchorFrames; }

private:
    int anchorCount_ = 0;
    double anchorSumNs_ = 0, anchorNs_ = 0;
    double filteredNs_ = 0;   // the correction the reference asks for, low-pass filtered
    bool slewing_ = false;
    std::int64_t correctionNs_ = 0;
    std::optional<std::int64_t> lastStopwatchNs_, lastReadingNs_;
};

}  // namespace engine
