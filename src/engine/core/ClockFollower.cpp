/*
 * Corrects a stopwatch reading towards a reference, one call per frame, with the correction
 * carried from call to call. Calls without a reference add nothing to the anchor average or the
 * filter and reuse the last correction.
 */
#include "engine/core/ClockFollower.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ClockFollower::Reset() { *this = ClockFollower{}; }

std::int64_t ClockFollower::Follow(std::int64_t stopwatchNs, std::optional<std::int64_t> referenceNs) {
    // The first call, or a stopwatch that stepped back, counts as 0 elapsed, which makes both the
    // filter step and the slew limit 0.
    const std::int64_t elapsed = lastStopwatchNs_ ? std::max<std::int64_t>(stopwatchNs - *lastStopwatchNs_, 0) : 0;
    lastStopwatchNs_ = stopwatchNs;
    if (referenceNs) {
        const double difference = static_cast<double>(*referenceNs - stopwatchNs);
        if (!anchored()) {
            anchorSumNs_ += difference;
            if (++anchorCount_ == kAnchorFrames) anchorNs_ = anchorSumNs_ / kAnchorFrames;
        } else {
            // The correction that would put the reading exactly on the reference.
            const double wanted = difference - anchorNs_;
            if (std::abs(wanted - static_cast<double>(correctionNs_)) > kJumpMs * 1e6) {
                correctionNs_ = std::llround(wanted);
                filteredNs_ = wanted;
                // The filter starts afresh at the new value, so no slew towards the old drift
                // follows.
                slewing_ = false;
            } else {
                const double alpha = 1 - std::exp(-static_cast<double>(elapsed) * 1e-9 / kFilterSeconds);
                filteredNs_ += alpha * (wanted - filteredNs_);
                const double off = filteredNs_ - static_cast<double>(correctionNs_);
                if (std::abs(off) > kDeadbandMs * 1e6) slewing_ = true;
                if (slewing_) {
                    // A 10 ms frame may move the correction by at most 0.2 ms.
                    const double limit = kMaxSlew * static_cast<double>(elapsed);
                    correctionNs_ += std::llround(std::clamp(off, -limit, limit));
                    if (std::abs(filteredNs_ - static_cast<double>(correctionNs_)) < kSettleMs * 1e6) slewing_ = false;
                }
            }
        }
    }
    std::int64_t reading = stopwatchNs + correctionNs_;
    if (lastReadingNs_ && reading < *lastReadingNs_) {
        // Never backwards: hold until the reference has caught up.
        reading = *lastReadingNs_;
        // Keeps correctionNs() in step with the held reading: stopwatch 1000 ms, last reading 1005
        // ms, correction 5 ms.
        correctionNs_ = reading - stopwatchNs;
    }
    lastReadingNs_ = reading;
    return reading;
}

}  // namespace engine
