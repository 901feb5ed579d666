#pragma once
// Instruments and drums: each renders one note or hit into a stereo bus.

#include <cstdint>
#include <vector>

#include "Music.h"

namespace contentgen {

struct StereoBus {
    std::vector<float> left, right;
    explicit StereoBus(std::size_t n = 0) : left(n, 0.f), right(n, 0.f) {}
    std::size_t size() const { return left.size(); }
    void Clear() {
        std::fill(left.begin(), left.end(), 0.f);
        std::fill(right.begin(), right.end(), 0.f);
    }
};

struct Voice {
    std::int64_t start = 0;   ///< first sample
    std::int64_t gate = 0;    ///< samples the key is held
    double frequency = 440;
    float velocity = 0.8f;
    std::uint32_t seed = 1;   ///< for noise and plucked strings
};

/// Adds one note of `instrument` into the bus (the note's tail is cut at the bus end).
void RenderNote(Instrument instrument, const Voice& voice, StereoBus& bus);

/// Adds one drum hit starting at sample `start` into the bus.
void RenderDrum(Drum drum, std::int64_t start, float velocity, std::uint32_t seed, double bpm, StereoBus& bus);

}  // namespace contentgen
