#include "settings/GuideClock.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioService.h"

double GuideClock::Begin() {
    engine::AudioService& audio = engine::AudioService::Ensure();
    const engine::Mixer& mixer = audio.mixer();
    const double firstFrame = static_cast<double>(mixer.dspSamples()) / mixer.sampleRate();
    const double latency = audio.device() ? audio.device()->outputLatency() : 0.0;
    originSeconds_ = firstFrame + latency;
    return firstFrame;
}

double GuideClock::AudioNow() { return engine::AudioSettings::dspTime(); }

std::int64_t GuideClock::NowNanoseconds() const {
    const double ns = (AudioNow() - originSeconds_) * 1e9;
    return ns > 0 ? std::llround(ns) : 0;
}
