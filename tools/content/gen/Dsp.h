#pragma once
// Small signal-processing blocks for the synthesizer: a sine table, band-limited saw and pulse
// oscillators, a state-variable filter, and the shared reverb and delay.

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace contentgen {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

/// The sine table behind SinTurns: 4097 entries of sin(2 pi i / 4096).
extern const float* const kSinTable;

/// sin(2 pi x) for x in turns, from a 4096-entry table with linear interpolation.
inline float SinTurns(double x) {
    const double f = x - std::floor(x);
    const float pos = static_cast<float>(f) * 4096.f;
    const int i = static_cast<int>(pos);
    const float frac = pos - static_cast<float>(i);
    return kSinTable[i] + (kSinTable[i + 1] - kSinTable[i]) * frac;
}

/// SinTurns for a phase already in [0, 1).
inline float Sin01(float p) {
    const float pos = p * 4096.f;
    const int i = static_cast<int>(pos);
    const float frac = pos - static_cast<float>(i);
    return kSinTable[i] + (kSinTable[i + 1] - kSinTable[i]) * frac;
}

/// Advances a phase in [0, 1) by `inc` (0 <= inc < 1) and wraps it.
inline void Advance(float& phase, float inc) {
    phase += inc;
    if (phase >= 1.f) phase -= 1.f;
}

/// MIDI note number to frequency in Hz (A4 = 69 = 440 Hz).
inline double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

/// PolyBLEP residual for a phase t in [0, 1) advancing dt per sample.
inline float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    if (t > 1.f - dt) {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

/// A band-limited sawtooth (-1..1) at a phase increment `dt` (cycles per sample).
struct SawOsc {
    float phase = 0;
    float Next(float dt) {
        float v = 2.f * phase - 1.f - PolyBlep(phase, dt);
        phase += dt;
        if (phase >= 1.f) phase -= 1.f;
        return v;
    }
};

/// A band-limited pulse wave of duty `width` (0..1).
struct PulseOsc {
    float phase = 0;
    float Next(float dt, float width) {
        float v = phase < width ? 1.f : -1.f;
        v += PolyBlep(phase, dt);
        float t2 = phase - width;
        if (t2 < 0) t2 += 1.f;
        v -= PolyBlep(t2, dt);
        phase += dt;
        if (phase >= 1.f) phase -= 1.f;
        return v;
    }
};

/// Trapezoidal state-variable filter (Zavalishin); set the cutoff, then process.
struct Svf {
    float g = 0, k = 1.4f, a1 = 0, a2 = 0, a3 = 0;
    float ic1 = 0, ic2 = 0;
    float low = 0, band = 0, high = 0;
    void Set(float cutoffHz, float resonance /*0..1*/) {
        const float fc = std::fmin(cutoffHz, kSampleRate * 0.45f);
        g = std::tan(static_cast<float>(kPi) * fc / kSampleRate);
        k = 2.f - 1.9f * resonance;
        a1 = 1.f / (1.f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void Process(float x) {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.f * v1 - ic1;
        ic2 = 2.f * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
};

/// One-pole low-pass with a fixed coefficient.
struct OnePole {
    float a = 0.5f, z = 0;
    void SetHz(float hz) { a = 1.f - std::exp(-2.f * static_cast<float>(kPi) * hz / kSampleRate); }
    float Low(float x) { return z += a * (x - z); }
    float High(float x) { return x - Low(x); }
};

/// A stereo algorithmic reverb (eight damped combs and four all-passes per side).
class Reverb {
public:
    explicit Reverb(float roomSize, float damping = 0.35f);
    /// Processes `in` (mono send, n samples) and adds the wet signal into L and R.
    void Process(const float* in, float* left, float* right, std::size_t n, float wet);

private:
    struct Comb {
        std::vector<float> buf;
        std::size_t i = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buf;
        std::size_t i = 0;
    };
    std::array<Comb, 8> combL_, combR_;
    std::array<AllPass, 4> apL_, apR_;
    float feedback_, damp_;
};

/// A tempo-synced ping-pong delay with a darkening feedback path, added into L and R.
void PingPongDelay(const float* sendL, const float* sendR, float* left, float* right, std::size_t n,
                   std::size_t delaySamples, float feedback, float wet);

}  // namespace contentgen
