/*
 * Turns block-wise rendering into a sample position that advances smoothly. The audio thread
 * reports periods through OnPeriod, which maintains one anchor (a time and a sample); ReadAt
 * extends a line from it at the nominal rate. The mutex keeps that pair consistent between the two
 * threads.
 */
#include "engine/audio/DeviceClock.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"

namespace engine {

DeviceClock::DeviceClock(int sampleRate, const Clock& clock)
    : clock_(clock), samplesPerNs_(static_cast<double>(sampleRate) * 1e-9) {}

void DeviceClock::Reset(std::int64_t samples) {
    std::lock_guard lock(mutex_);
    anchored_ = false;
    handed_ = samples;
    periods_ = 0;
    last_ = static_cast<double>(samples);
}

void DeviceClock::Render(Mixer& mixer, float* out, std::size_t frames) {
    const std::int64_t now = clock_.NowNanoseconds();
    // Must be read before Render, which advances dspSamples.
    const std::int64_t first = mixer.dspSamples();
    mixer.Render(out, frames);
    OnPeriod(now, first, static_cast<std::int64_t>(frames));
}

void DeviceClock::OnPeriod(std::int64_t nowNs, std::int64_t first, std::int64_t frames) {
    std::lock_guard lock(mutex_);
    handed_ = std::max(handed_, first + frames);
    ++periods_;
    const auto observed = static_cast<double>(first);
    if (anchored_) {
        const double predicted = anchorSamples_ + static_cast<double>(nowNs - anchorNs_) * samplesPerNs_;
        const double error = observed - predicted;
        // At 48000 Hz with 480-frame periods this is max(1920, 2400) = 2400 samples. Within it, a
        // prediction of 1000 against an observed 1080 moves the anchor to 1010.
        const double snap = std::max(kSnapPeriods * static_cast<double>(frames), kSnapSeconds * samplesPerNs_ * 1e9);
        if (std::abs(error) <= snap) {
            anchorSamples_ = predicted + kGain * error;
            anchorNs_ = nowNs;
            return;
        }
    }
    anchored_ = true;
    anchorSamples_ = observed;
    anchorNs_ = nowNs;
}

double DeviceClock::ReadAt(std::int64_t nowNs) const {
    std::lock_guard lock(mutex_);
    if (anchored_) {
        const double v = anchorSamples_ + static_cast<double>(nowNs - anchorNs_) * samplesPerNs_;
        // After the anchor moves back, readings hold at last_ until the line catches up.
        last_ = std::max(last_, std::min(v, static_cast<double>(handed_)));
    }
    return last_;
}

std::int64_t DeviceClock::periods() const {
    std::lock_guard lock(mutex_);
    return periods_;
}

std::int64_t DeviceClock::handedOut() const {
    std::lock_guard lock(mutex_);
    return handed_;
}

}  // namespace engine
