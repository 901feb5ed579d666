#pragma once
// Turns a composition into a stereo recording: every track on its own bus with its filter, drive
// and side-chain ducking, shared reverb and delay, then a gentle compressor, a soft limiter and
// peak normalisation.

#include <vector>

#include "Music.h"

namespace contentgen {

struct Recording {
    int sampleRate = 44100;
    std::vector<float> interleaved;  ///< L R L R ...
    std::size_t Frames() const { return interleaved.size() / 2; }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
};

Recording Render(const Composition& composition, std::uint64_t seed);

/// Samples from `fromSeconds` for `seconds`, with linear fades in and out (the preview clip).
Recording Excerpt(const Recording& full, double fromSeconds, double seconds, double fadeIn, double fadeOut);

}  // namespace contentgen
