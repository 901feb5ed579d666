#pragma once
// Clips whose samples say where they came from, and a helper to render a mixer in blocks.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace audiotest {

/// The value of clip frame i in a ramp: exact in float, and below 1 for up to 4095 frames.
inline float RampValue(std::int64_t i) { return static_cast<float>(i + 1) / 4096.0f; }

/// Frame i holds RampValue(i) (left) and -RampValue(i) (right, stereo only).
inline engine::ClipPtr Ramp(int frames, int channels = 1, int rate = 48000, std::string name = "ramp") {
    std::vector<float> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(RampValue(i));
        if (channels == 2) s.push_back(-RampValue(i));
    }
    return engine::AudioClip::FromSamples(std::move(name), channels, rate, std::move(s));
}

inline engine::ClipPtr Constant(int frames, float value, int rate = 48000, std::string name = "const") {
    return engine::AudioClip::FromSamples(std::move(name), 1, rate, std::vector<float>(frames, value));
}

/// Renders `total` frames in blocks of `block` and returns the interleaved output.
inline std::vector<float> RenderFrames(engine::Mixer& m, std::size_t total, std::size_t block = 480) {
    std::vector<float> out(total * 2);
    for (std::size_t done = 0; done < total;) {
        const std::size_t n = std::min(block, total - done);
        m.Render(out.data() + done * 2, n);
        done += n;
    }
    return out;
}

/// The left channel of interleaved stereo.
inline std::vector<float> Left(const std::vector<float>& stereo) {
    std::vector<float> l;
    for (std::size_t i = 0; i < stereo.size(); i += 2) l.push_back(stereo[i]);
    return l;
}

}  // namespace audiotest
