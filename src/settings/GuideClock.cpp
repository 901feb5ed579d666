/*
 * Measures time from the first guide sound by subtracting the origin set in Begin from the audio
 * clock.
 */
#include "settings/GuideClock.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioService.h"

double GuideClock::Begin() {
    const engine::Mixer& mixer = engine::AudioService::Ensure().mixer();
    originSeconds_ = static_cast<double>(mixer.dspSamples()) / mixer.sampleRate();
    return originSeconds_;
}

double GuideClock::AudioNow() { return engine::AudioSettings::dspTime(); }

// With the origin at 5.0 s, a clock at 5.25 s reads 250000000 and one at 4.99 s reads 0.
std::int64_t GuideClock::NowNanoseconds() const {
    const double ns = (AudioNow() - originSeconds_) * 1e9;
    return ns > 0 ? std::llround(ns) : 0;
}
