/*
 * Renders single notes and drum hits as samples added on top of what a stereo bus already holds.
 * RenderNote and RenderDrum are the way in: they drop a start that lies outside the bus, then pick
 * a voice function and its settings. The voice works out how many samples fit before the bus ends,
 * runs its oscillators, filters and envelopes from sample zero, and hands the results to Put. Put
 * has no bounds check, so the start test and the clipped length together keep writes inside the
 * bus. Oscillator and filter state is local to one call, so notes share nothing but the bus.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"
#include "Rng.h"

namespace contentgen {

namespace {

constexpr float kSr = static_cast<float>(kSampleRate);

/// Number of samples to render for a note: gate plus release, clipped to the bus.
std::int64_t Span(const Voice& v, double releaseSeconds, const StereoBus& bus) {
    // With a bus of 1000 samples, a start of 900, a gate of 50 and a release of 100 samples, the
    // end of 1050 is cut to 1000 and 100 samples remain. A start past the end gives 0 instead of a
    // negative count.
    const std::int64_t end = v.start + v.gate + static_cast<std::int64_t>(releaseSeconds * kSr);
    return std::max<std::int64_t>(0, std::min<std::int64_t>(end, static_cast<std::int64_t>(bus.size())) - v.start);
}

/// Linear attack, then sustain, then exponential release after the gate.
struct GateEnv {
    // The constructor turns attack into samples, at least 1, so At can divide by it; release stays
    // in seconds.
    float attack, release;
    std::int64_t gate;
    // Last value returned. The release multiplies it down, so a note let go during its attack
    // fades from where it got to: a 0.3 s attack with a 0.15 s gate peaks near 0.5.
    float level = 0;
    float releaseMul;
    // The release lasts 4.6 time constants, so the level is down to about 1% after releaseS
    // seconds. The inner limit of one sample keeps a zero release from dividing by zero.
    GateEnv(float attackS, float releaseS, std::int64_t gateSamples)
        : attack(std::max(1.f, attackS * kSr)), release(releaseS), gate(gateSamples),
          releaseMul(std::exp(-1.f / std::max(1.f, releaseS * kSr / 4.6f))) {}
    // Call once per sample with i rising from 0, because each call past the gate applies one more
    // step of decay. Skipped or repeated calls would change the release time.
    float At(std::int64_t i) {
        if (i < gate) {
            level = std::min(1.f, static_cast<float>(i) / attack);
            if (static_cast<float>(i) >= attack) level = 1.f;
        } else {
            level *= releaseMul;
        }
        return level;
    }
};

// Adds rather than stores, so overlapping notes mix. The index is not checked; callers must keep
// it within the length they clipped to the bus.
void Put(StereoBus& bus, std::int64_t i, float l, float r) {
    bus.left[static_cast<std::size_t>(i)] += l;
    bus.right[static_cast<std::size_t>(i)] += r;
}

// Sums up to seven sine partials, each with its own level and decay, then adds a short noise burst
// for the strike. The note decays from the start, and the gate only brings in the faster damper.
void Piano(const Voice& v, StereoBus& bus) {
    const double f = v.frequency;
    const std::int64_t n = Span(v, 0.35, bus);
    // Keeps upper partials at or below roughly 6 kHz: 2000 Hz gets three, 261.6 Hz would get 22
    // and is held to 7, the size of the arrays below. A note above 6 kHz still gets its
    // fundamental.
    const int partials = std::clamp(static_cast<int>(6000.0 / f), 1, 7);
    // Low notes ring longer: the time constant is 2.6 s at 261.6 Hz, 1.3 s two octaves up, and two
    // octaves down the 5.2 s result is held to 4.5 s.
    const double tau0 = std::clamp(2.6 * std::sqrt(261.6 / f), 0.35, 4.5);
    float amp[7], mul[7], inc[7], ph[7];
    // Stretches the upper partials as a stiff string does. The seventh lands at about 7.06 times
    // the fundamental instead of 7.
    const double B = 0.00035;
    for (int k = 0; k < partials; ++k) {
        const double kk = k + 1;
        // Softer notes are duller because the exponent steepens from -1.05 at velocity 1 to -1.65
        // at 0. The second partial then drops from about 0.39 to 0.25.
        amp[k] = static_cast<float>(std::pow(kk, -(1.05 + 0.6 * (1.0 - v.velocity))) * (k == 0 ? 1.0 : 0.8));
        const double tau = tau0 / (1.0 + 0.45 * k);
        mul[k] = static_cast<float>(std::exp(-1.0 / (tau * kSr)));
        inc[k] = static_cast<float>(f * kk * std::sqrt(1.0 + B * kk * kk) / kSr);
        ph[k] = static_cast<float>(0.13 * k);
    }
    NoiseSource noise(v.seed);
    OnePole hammerTone;
    hammerTone.SetHz(static_cast<float>(std::min(6000.0, f * 6)));
    // A 0.09 s time constant leaves about 2% of the level when the 0.35 s tail given to Span runs
    // out.
    const float damper = std::exp(-1.f / (0.09f * kSr));
    float damp = 1.f;
    // Places notes by pitch, a quarter step per octave from 261.6 Hz, reaching the limit two
    // octaves away. The gains below use half of it, so a channel stays within 0.75 to 1.25 of the
    // centre level.
    const float pan = std::clamp(static_cast<float>((std::log2(f / 261.6)) * 0.25), -0.5f, 0.5f);
    const float gl = v.velocity * 0.32f * (1.f - pan * 0.5f), gr = v.velocity * 0.32f * (1.f + pan * 0.5f);
    for (std::int64_t i = 0; i < n; ++i) {
        float s = 0;
        for (int k = 0; k < partials; ++k) {
            s += amp[k] * Sin01(ph[k]);
            Advance(ph[k], inc[k]);
            amp[k] *= mul[k];
        }
        if (i < 400) s += hammerTone.Low(noise.Next()) * 0.35f * (1.f - static_cast<float>(i) / 400.f);
        // Fades in over 100 samples, since the partials start at different phases and would
        // otherwise begin with a click.
        const float attack = i < 100 ? static_cast<float>(i) / 100.f : 1.f;
        if (i >= v.gate) damp *= damper;
        s *= attack * damp;
        Put(bus, v.start + i, s * gl, s * gr);
    }
}

// One sine modulates the phase of another at the same pitch. The modulation depth decays faster
// than the volume, so a note starts bright and mellows, and harder notes start with more depth and
// a louder partial at seven times the pitch.
void EPiano(const Voice& v, StereoBus& bus) {
    const double f = v.frequency;
    const std::int64_t n = Span(v, 0.3, bus);
    const double inc = f / kSr;
    const float tau = static_cast<float>(std::clamp(1.8 * std::pow(261.6 / f, 0.3), 0.5, 3.0));
    const float mul = std::exp(-1.f / (tau * kSr));
    const float idxMul = std::exp(-1.f / (0.28f * kSr));
    const float tineMul = std::exp(-1.f / (0.04f * kSr));
    const float relMul = std::exp(-1.f / (0.07f * kSr));
    float amp = 1.f, idx = 1.5f + 2.0f * v.velocity, tine = 0.25f * v.velocity, rel = 1.f;
    double ph = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        // SinTurns takes phase in turns, so the depth, which is in radians, is divided by 2 pi.
        // The added 0.25 keeps some colour once idx has decayed.
        const double mod = (idx + 0.25) * SinTurns(ph) / (2.0 * kPi);
        float s = SinTurns(ph + mod) + tine * SinTurns(ph * 7.0);
        ph += inc;
        amp *= mul;
        idx *= idxMul;
        tine *= tineMul;
        if (i >= v.gate) rel *= relMul;
        const float a = i < 60 ? static_cast<float>(i) / 60.f : 1.f;
        s *= amp * rel * a * v.velocity * 0.3f;
        // Tremolo runs on the bus position, not the note's own time, so notes of a chord sway
        // together. The channels get opposite signs, which moves the sound from side to side while
        // their sum stays steady.
        const float trem = 0.12f * SinTurns(static_cast<double>(v.start + i) * (4.2 / kSr));
        Put(bus, v.start + i, s * (1.f + trem), s * (1.f - trem));
    }
}

/// Detuned saws through a low-pass: pads, strings, supersaws and brass share it.
struct SawStackParams {
    // SawStack holds this to 1 to 7, the size of its oscillator arrays.
    int voices = 3;
    // Distance of the outermost voices from the note's pitch, to either side.
    float detuneCents = 9;
    float attack = 0.3f, release = 0.6f;
    float cutoff = 2500, resonance = 0.1f;
    float cutoffEnv = 0;     ///< extra cutoff at the start, decaying with cutoffDecay
    float cutoffDecay = 0.2f;
    // Zero switches vibrato off; the delay is in seconds from the note's start.
    float vibratoCents = 0, vibratoDelay = 0.3f;
    float gain = 0.2f;
    // At 0 all voices sit in the centre; at 1 the outermost ones are heard in one channel only.
    float width = 0.8f;
};

// The tail is 1.2 times the release, by which point the envelope is at about 0.4% and the cut is
// hard to hear.
void SawStack(const Voice& v, StereoBus& bus, const SawStackParams& p) {
    const std::int64_t n = Span(v, p.release * 1.2, bus);
    SawOsc osc[7];
    float dt[7], panL[7], panR[7];
    Rng rng(v.seed);
    const int voices = std::clamp(p.voices, 1, 7);
    for (int k = 0; k < voices; ++k) {
        // Spreads the voices evenly from -1 to 1, so three voices get -1, 0 and 1. With 10 cents
        // and width 0.9 the first is 10 cents flat with pan gains of 0.95 left and 0.05 right. A
        // single voice takes 0, which avoids dividing by zero.
        const float spread = voices == 1 ? 0.f : static_cast<float>(k) / static_cast<float>(voices - 1) * 2.f - 1.f;
        dt[k] = static_cast<float>(v.frequency * std::pow(2.0, spread * p.detuneCents / 1200.0) / kSr);
        // Random start phases keep the saws from lining up at the note's start, where they would
        // sum to one sharp edge.
        osc[k].phase = static_cast<float>(rng.Uniform());
        panL[k] = 0.5f - 0.5f * spread * p.width;
        panR[k] = 0.5f + 0.5f * spread * p.width;
    }
    Svf fl, fr;
    GateEnv env(p.attack, p.release, v.gate);
    const float envMul = std::exp(-1.f / (std::max(0.01f, p.cutoffDecay) * kSr));
    float cenv = 1.f;
    float vib = 1.f;
    for (std::int64_t i = 0; i < n; ++i) {
        // Cutoff moves slowly, so the filters are retuned only once in 32 samples. The test holds
        // at i = 0, so they are set before their first Process call.
        if ((i & 31) == 0) {
            const float c = (p.cutoff + p.cutoffEnv * cenv) * (1.f + 0.15f * SinTurns(static_cast<double>(v.start + i) * (0.13 / kSr)));
            fl.Set(c, p.resonance);
            fr.Set(c, p.resonance);
        }
        if (p.vibratoCents > 0 && (i & 15) == 0) {
            const float t = static_cast<float>(i) / kSr;
            const float depth = t < p.vibratoDelay ? 0.f : std::min(1.f, (t - p.vibratoDelay) * 3.f);
            // 0.000578 is about ln 2 / 1200, which turns cents into a frequency ratio for small
            // shifts: 14 cents gives 0.81%. Depth grows to full over a third of a second after the
            // delay.
            vib = 1.f + depth * p.vibratoCents * 0.000578f * SinTurns(t * 5.3);
        }
        float l = 0, r = 0;
        for (int k = 0; k < voices; ++k) {
            const float s = osc[k].Next(dt[k] * vib);
            l += s * panL[k];
            r += s * panR[k];
        }
        fl.Process(l);
        fr.Process(r);
        cenv *= envMul;
        const float e = env.At(i) * v.velocity * p.gain;
        Put(bus, v.start + i, fl.low * e, fr.low * e);
    }
}

// Mixes a saw with a half-width pulse an octave lower. The square flag only lowers the saw's level
// from 0.75 to 0.6; the pulse is the same in both cases.
void SynthBass(const Voice& v, StereoBus& bus, bool square) {
    const std::int64_t n = Span(v, 0.08, bus);
    SawOsc saw;
    PulseOsc sub;
    Svf f;
    const float dt = static_cast<float>(v.frequency / kSr);
    GateEnv env(0.003f, 0.06f, v.gate);
    const float envMul = std::exp(-1.f / (0.12f * kSr));
    float cenv = 1.f;
    for (std::int64_t i = 0; i < n; ++i) {
        // Velocity opens the filter as well as raising the level: a full-velocity note starts at
        // 2560 Hz and closes towards 160 Hz.
        if ((i & 15) == 0) f.Set(160.f + 2400.f * v.velocity * cenv, 0.35f);
        const float s = (square ? 0.6f : 0.75f) * saw.Next(dt) + 0.5f * sub.Next(dt * 0.5f, 0.5f);
        f.Process(s);
        cenv *= envMul;
        // Saturation comes before the envelope and velocity, so the amount of distortion does not
        // change as the note fades.
        const float y = std::tanh(f.low * 1.6f) * env.At(i) * v.velocity * 0.42f;
        Put(bus, v.start + i, y, y);
    }
}

// The two overtones are taken from the same phase as the fundamental, so they stay locked to it
// and the wave keeps its shape. The tanh adds a little more colour before the envelope is applied.
void SubBass(const Voice& v, StereoBus& bus) {
    const std::int64_t n = Span(v, 0.09, bus);
    const double inc = v.frequency / kSr;
    double ph = 0;
    GateEnv env(0.004f, 0.08f, v.gate);
    for (std::int64_t i = 0; i < n; ++i) {
        const float s = SinTurns(ph) + 0.22f * SinTurns(ph * 2.0) + 0.08f * SinTurns(ph * 3.0);
        ph += inc;
        const float y = std::tanh(s * 1.3f) * env.At(i) * v.velocity * 0.5f;
        Put(bus, v.start + i, y, y);
    }
}

// The saws sit 0.9% above and below the note and beat at 1.8% of its frequency, about once a
// second at 55 Hz. The sine skips the filter, so the low end holds steady under that movement.
void ReeseBass(const Voice& v, StereoBus& bus) {
    const std::int64_t n = Span(v, 0.1, bus);
    SawOsc a, b;
    Svf f;
    const float dta = static_cast<float>(v.frequency * 1.009 / kSr), dtb = static_cast<float>(v.frequency * 0.991 / kSr);
    const double inc = v.frequency / kSr;
    double ph = 0;
    GateEnv env(0.006f, 0.09f, v.gate);
    for (std::int64_t i = 0; i < n; ++i) {
        if ((i & 31) == 0) f.Set(420.f + 380.f * SinTurns(static_cast<double>(v.start + i) * (0.7 / kSr)), 0.45f);
        f.Process(a.Next(dta) + b.Next(dtb));
        const float sub = SinTurns(ph);
        ph += inc;
        const float y = std::tanh(f.low * 0.9f + sub * 0.7f) * env.At(i) * v.velocity * 0.42f;
        Put(bus, v.start + i, y, y);
    }
}

void Lead(const Voice& v, StereoBus& bus) {
    const std::int64_t n = Span(v, 0.18, bus);
    SawOsc saw;
    PulseOsc pulse;
    Svf f;
    GateEnv env(0.008f, 0.15f, v.gate);
    const float dt0 = static_cast<float>(v.frequency / kSr);
    for (std::int64_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSr;
        // Cutoff follows pitch at six times the note plus an opening burst of 2500 Hz: a 1000 Hz
        // note starts at 8500 Hz and settles at 6000. The limit of 9000 Hz takes over for high
        // notes.
        if ((i & 31) == 0) f.Set(std::min(9000.f, static_cast<float>(v.frequency) * 6.f + 2500.f * std::exp(-t * 6.f)), 0.2f);
        // Vibrato waits 0.22 s and reaches full depth at 0.47 s, so short notes stay straight.
        const float depth = t < 0.22f ? 0.f : std::min(1.f, (t - 0.22f) * 4.f);
        const float dt = dt0 * (1.f + depth * 0.0045f * SinTurns(t * 5.6));
        f.Process(0.55f * saw.Next(dt) + 0.45f * pulse.Next(dt, 0.38f));
        const float y = f.low * env.At(i) * v.velocity * 0.22f;
        Put(bus, v.start + i, y, y);
    }
}

// The filter closes with a 0.09 s time constant and the volume falls with 0.32 s, so the tone
// darkens well before it fades. The gate envelope serves only to stop the note early.
void FilterPluck(const Voice& v, StereoBus& bus) {
    const std::int64_t n = Span(v, 0.25, bus);
    SawOsc saw;
    PulseOsc sq;
    Svf f;
    const float dt = static_cast<float>(v.frequency / kSr);
    const float ampMul = std::exp(-1.f / (0.32f * kSr)), cMul = std::exp(-1.f / (0.09f * kSr));
    float amp = 1.f, c = 1.f;
    GateEnv rel(0.001f, 0.08f, v.gate);
    for (std::int64_t i = 0; i < n; ++i) {
        if ((i & 15) == 0) f.Set(300.f + 5200.f * c * v.velocity, 0.3f);
        f.Process(0.6f * saw.Next(dt) + 0.4f * sq.Next(dt * 1.002f, 0.5f));
        amp *= ampMul;
        c *= cMul;
        const float y = f.low * amp * rel.At(i) * v.velocity * 0.3f;
        const float w = 0.15f * SinTurns(static_cast<double>(v.start + i) * (0.5 / kSr));
        Put(bus, v.start + i, y * (1.f - w), y * (1.f + w));
    }
}

/// Karplus-Strong plucked string: harp, clean and overdriven guitar.
void PluckedString(const Voice& v, StereoBus& bus, float t60, float brightness, float gain) {
    const double period = kSr / v.frequency;
    const auto len = static_cast<std::size_t>(std::max(2.0, std::floor(period)));
    const float frac = static_cast<float>(period - static_cast<double>(len));
    std::vector<float> line(len + 2, 0.f);
    NoiseSource noise(v.seed);
    OnePole shape;
    // Brightness sets how much treble the pluck starts with: at 0.35 the noise is low-passed at
    // 5.5 times the note's frequency, up to 12 kHz.
    shape.SetHz(static_cast<float>(std::min(12000.0, v.frequency * (2.0 + 10.0 * brightness))));
    // Filling the delay line with noise is the pluck itself; nothing more is fed in later, and the
    // sound is this noise circulating and losing energy.
    for (std::size_t i = 0; i < line.size(); ++i) line[i] = shape.Low(noise.Next());
    // Per-period loss so that the level falls 60 dB in t60 seconds.
    const float loss = std::pow(10.f, -3.f / (t60 * static_cast<float>(v.frequency)));
    // Replaces the loss after the gate, so the string dies by 60 dB in 0.06 s, as if stopped by a
    // hand, well inside the 0.12 s tail.
    const float damped = std::pow(10.f, -3.f / (0.06f * static_cast<float>(v.frequency)));
    const std::int64_t n = Span(v, 0.12, bus);
    std::size_t w = 0;
    float prev = 0;
    const float pan = 0.1f * static_cast<float>(std::log2(v.frequency / 196.0));
    for (std::int64_t i = 0; i < n; ++i) {
        const std::size_t r0 = (w + 1) % line.size();
        const std::size_t r1 = (w + 2) % line.size();
        const float out = line[r0] * (1.f - frac) + line[r1] * frac;
        const float l = i < v.gate ? loss : damped;
        // Averages the current and previous output before feeding them back. The weights add up to
        // 1, so overall decay is left to the loss factor, while a lower brightness mixes more
        // evenly and makes high frequencies die sooner: 0.9 gives 0.86 and 0.14, 0.35 gives 0.64
        // and 0.36.
        const float filtered = (out * (0.5f + 0.4f * brightness) + prev * (0.5f - 0.4f * brightness)) * l;
        prev = out;
        line[w] = filtered;
        w = r0;
        const float y = out * v.velocity * gain;
        Put(bus, v.start + i, y * (1.f - pan), y * (1.f + pan));
    }
}

// The modulator runs at 3.5 times the pitch, which gives the overtones a metallic, partly
// inharmonic spacing. Decay runs from the strike, and the gate only affects how long the note is
// rendered.
void Bell(const Voice& v, StereoBus& bus) {
    const std::int64_t n = Span(v, 1.2, bus);
    const double inc = v.frequency / kSr;
    float amp = 1.f, idx = 2.2f * v.velocity + 0.6f;
    const float aMul = std::exp(-1.f / (1.3f * kSr)), iMul = std::exp(-1.f / (0.5f * kSr));
    // Left unwrapped on purpose of the 3.5 ratio: resetting it at 1 would make the modulator jump
    // by half a turn.
    double ph = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const float s = SinTurns(ph + idx * SinTurns(ph * 3.5) / (2.0 * kPi)) + 0.3f * SinTurns(ph * 2.0);
        ph += inc;
        amp *= aMul;
        idx *= iMul;
        const float a = i < 40 ? static_cast<float>(i) / 40.f : 1.f;
        const float y = s * amp * a * v.velocity * 0.16f;
        Put(bus, v.start + i, y * 0.8f, y);
    }
}

// Adds six harmonics at fixed levels and holds them steady until the gate ends, with a short
// envelope at both ends to prevent clicks.
void Organ(const Voice& v, StereoBus& bus) {
    static constexpr float kDraw[6] = {1.f, 0.75f, 0.5f, 0.35f, 0.2f, 0.14f};
    static constexpr float kMult[6] = {1.f, 2.f, 3.f, 4.f, 6.f, 8.f};
    const std::int64_t n = Span(v, 0.05, bus);
    const double inc = v.frequency / kSr;
    double ph = 0;
    GateEnv env(0.008f, 0.04f, v.gate);
    for (std::int64_t i = 0; i < n; ++i) {
        float s = 0;
        // Harmonics at 9 kHz or above are left out: a 1200 Hz note keeps the sixth at 7200 Hz and
        // loses the eighth at 9600.
        for (int k = 0; k < 6; ++k)
            if (v.frequency * kMult[k] < 9000) s += kDraw[k] * SinTurns(ph * kMult[k]);
        ph += inc;
        const float rot = 0.2f * SinTurns(static_cast<double>(v.start + i) * (5.7 / kSr));
        const float y = s * env.At(i) * v.velocity * 0.09f;
        Put(bus, v.start + i, y * (1.f + rot), y * (1.f - rot));
    }
}

void ChipPulse(const Voice& v, StereoBus& bus, float width) {
    // The release falls from 0.55 at 14 per second and reaches zero after about 0.039 s, just
    // within this tail.
    const std::int64_t n = Span(v, 0.04, bus);
    PulseOsc osc;
    const float dt0 = static_cast<float>(v.frequency / kSr);
    for (std::int64_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSr;
        // A stepped volume envelope: quick decay to a held level, in sixteen steps.
        float e = i < v.gate ? std::max(0.55f, 1.f - t * 2.5f) : std::max(0.f, 0.55f - (t - static_cast<float>(v.gate) / kSr) * 14.f);
        // Rounds down to fifteenths, so the held level of 0.55 becomes 8/15, about 0.533.
        e = std::floor(e * 15.f) / 15.f;
        const float vib = t > 0.25f ? 1.f + 0.006f * SinTurns(t * 6.0) : 1.f;
        const float y = osc.Next(dt0 * vib, width) * e * v.velocity * 0.14f;
        Put(bus, v.start + i, y, y);
    }
}

void ChipTriangle(const Voice& v, StereoBus& bus) {
    const std::int64_t n = Span(v, 0.01, bus);
    const double inc = v.frequency / kSr;
    double ph = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        // Takes the fractional part of the phase, from which the next line builds a triangle: -1
        // at 0, 0 at a quarter, 1 at a half and back to 0 at three quarters.
        const double p = ph - std::floor(ph);
        float tri = static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        tri = std::round(tri * 7.5f) / 7.5f;  // sixteen levels
        ph += inc;
        // The volume is simply on or off, with no fade, so the tail after the gate is silent.
        const float g = i < v.gate ? 1.f : 0.f;
        const float y = tri * g * v.velocity * 0.36f;
        Put(bus, v.start + i, y, y);
    }
}

void Flute(const Voice& v, StereoBus& bus) {
    const std::int64_t n = Span(v, 0.12, bus);
    const double inc = v.frequency / kSr;
    double ph = 0;
    NoiseSource noise(v.seed);
    Svf breath;
    // The noise filter is centred an octave above the note and stays there, so it is set once
    // before the loop and does not follow the vibrato.
    breath.Set(static_cast<float>(v.frequency * 2.0), 0.7f);
    GateEnv env(0.06f, 0.1f, v.gate);
    for (std::int64_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSr;
        const float depth = t < 0.3f ? 0.f : std::min(1.f, (t - 0.3f) * 2.f);
        const double vib = 1.0 + depth * 0.004 * SinTurns(t * 5.0);
        const float s = SinTurns(ph) + 0.18f * SinTurns(ph * 2.0) + 0.06f * SinTurns(ph * 3.0);
        ph += inc * vib;
        breath.Process(noise.Next());
        const float e = env.At(i);
        // Breath noise weighs more against the tone while the envelope is low: its factor is near
        // 1 at the start and end of a note and 0.4 when fully open.
        const float y = (s * 0.9f + breath.band * 0.5f * (0.4f + 0.6f * (1.f - e))) * e * v.velocity * 0.2f;
        Put(bus, v.start + i, y, y);
    }
}

// ---- drums ----

void Kick(std::int64_t start, float vel, double decay, double low, double sweep, StereoBus& bus, std::uint32_t seed) {
    // Five time constants bring the level below 1%, so a decay of 0.16 s is rendered for 0.8 s
    // unless the bus ends first.
    const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(decay * 5 * kSr), static_cast<std::int64_t>(bus.size()) - start);
    double ph = 0;
    NoiseSource noise(seed);
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSr;
        // Pitch drops quickly onto its final note: with low at 48 and sweep at 120 it starts at
        // 168 Hz and has covered about 63% of the fall after 28 ms.
        const double f = low + sweep * std::exp(-t / 0.028);
        // The phase is summed step by step because the frequency changes; multiplying time by the
        // current frequency would give the wrong pitch.
        ph += f / kSr;
        float s = SinTurns(ph) * static_cast<float>(std::exp(-t / decay));
        if (i < 90) s += noise.Next() * 0.3f * (1.f - static_cast<float>(i) / 90.f);
        s = std::tanh(s * 1.5f) * vel * 0.75f;
        Put(bus, start + i, s, s);
    }
}

// Combines a body of two sines, whose pitch starts at 1.5 times tone and settles within some tens
// of milliseconds, with filtered noise that has its own decay. A longer noiseDecay lengthens the
// rattle without touching the body.
void Snare(std::int64_t start, float vel, StereoBus& bus, std::uint32_t seed, float tone, float noiseDecay) {
    const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(0.5 * kSr), static_cast<std::int64_t>(bus.size()) - start);
    NoiseSource noise(seed);
    Svf hp;
    hp.Set(1800.f, 0.1f);
    double ph = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSr;
        ph += (tone * (1.f + 0.5f * std::exp(-t / 0.01f))) / kSr;
        const float body = (SinTurns(ph) + 0.5f * SinTurns(ph * 1.62)) * std::exp(-t / 0.07f);
        hp.Process(noise.Next());
        const float nz = (hp.high * 0.8f + hp.band * 0.4f) * std::exp(-t / noiseDecay);
        const float s = (body * 0.5f + nz * 0.9f) * vel * 0.5f;
        Put(bus, start + i, s * 0.95f, s);
    }
}

void Clap(std::int64_t start, float vel, StereoBus& bus, std::uint32_t seed) {
    const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(0.4 * kSr), static_cast<std::int64_t>(bus.size()) - start);
    NoiseSource noise(seed);
    Svf bp;
    bp.Set(1300.f, 0.45f);
    for (std::int64_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSr;
        float e;
        // The remainder restarts the envelope at 0, 10 and 20 ms, giving three quick bursts like
        // several hands; from 30 ms a single longer tail takes over.
        if (t < 0.03f) e = std::exp(-std::fmod(t, 0.01f) / 0.003f);
        else e = std::exp(-(t - 0.03f) / 0.09f);
        bp.Process(noise.Next());
        const float s = bp.band * e * vel * 1.1f;
        Put(bus, start + i, s, s * 0.9f);
    }
}

// Six square waves at unrelated ratios, plus noise, go through a high-pass to give a metallic
// sound without a clear pitch. The base is fixed at 578 Hz, so cymbals differ by decay, filter,
// pan and level. A negative pan leans left.
void Metal(std::int64_t start, float vel, StereoBus& bus, std::uint32_t seed, float decay, float hpHz, float pan, float level) {
    static constexpr float kRatios[6] = {1.0f, 1.342f, 1.2312f, 1.6532f, 1.9523f, 2.1523f};
    const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(decay * 6 * kSr), static_cast<std::int64_t>(bus.size()) - start);
    PulseOsc sq[6];
    NoiseSource noise(seed);
    Svf hp;
    hp.Set(hpHz, 0.2f);
    const float mul = std::exp(-1.f / (decay * kSr));
    float e = 1.f;
    for (std::int64_t i = 0; i < n; ++i) {
        float s = 0;
        for (int k = 0; k < 6; ++k) s += sq[k].Next(kRatios[k] * 340.f / kSr * 1.7f, 0.5f);
        s = s * 0.12f + noise.Next() * 0.6f;
        hp.Process(s);
        e *= mul;
        const float a = i < 30 ? static_cast<float>(i) / 30.f : 1.f;
        const float y = hp.high * e * a * vel * level;
        Put(bus, start + i, y * (1.f - pan), y * (1.f + pan));
    }
}

// A sine that starts at 1.6 times freq and drops to it, so 150 Hz begins at 240. With a high pitch
// and very short decay the same code also serves as the rim click.
void Tom(std::int64_t start, float vel, StereoBus& bus, double freq, float pan, double decay) {
    const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(decay * 5 * kSr), static_cast<std::int64_t>(bus.size()) - start);
    double ph = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSr;
        ph += freq * (1.0 + 0.6 * std::exp(-t / 0.04)) / kSr;
        const float s = SinTurns(ph) * static_cast<float>(std::exp(-t / decay)) * vel * 0.55f;
        Put(bus, start + i, s * (1.f - pan), s * (1.f + pan));
    }
}

void Shaker(std::int64_t start, float vel, StereoBus& bus, std::uint32_t seed) {
    const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(0.12 * kSr), static_cast<std::int64_t>(bus.size()) - start);
    NoiseSource noise(seed);
    Svf bp;
    bp.Set(6500.f, 0.3f);
    for (std::int64_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSr;
        // A 12 ms ramp softens the start, so the hit sounds like a swish and not a click.
        const float e = std::min(1.f, t / 0.012f) * std::exp(-t / 0.035f);
        bp.Process(noise.Next());
        const float s = bp.band * e * vel * 0.5f;
        Put(bus, start + i, s * 0.7f, s * 1.2f);
    }
}

void ChipNoise(std::int64_t start, float vel, StereoBus& bus, std::uint32_t seed, float decay, int hold, float level) {
    const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(decay * 5 * kSr), static_cast<std::int64_t>(bus.size()) - start);
    NoiseSource noise(seed);
    float v = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        // Draws a new sign once per hold samples, so a larger hold gives coarser, lower noise. It
        // must be above zero because it is the divisor.
        if (i % hold == 0) v = noise.Next() > 0 ? 1.f : -1.f;
        const float t = static_cast<float>(i) / kSr;
        float e = std::exp(-t / decay);
        // Rounding down reaches zero once the envelope is below 1/15, after about 2.7 decay times,
        // so the hit ends earlier than the rendered length.
        e = std::floor(e * 15.f) / 15.f;
        const float s = v * e * vel * level;
        Put(bus, start + i, s, s);
    }
}

void ChipKick(std::int64_t start, float vel, StereoBus& bus) {
    const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(0.15 * kSr), static_cast<std::int64_t>(bus.size()) - start);
    double ph = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSr;
        ph += (60.0 + 240.0 * std::exp(-t / 0.025)) / kSr;
        const double p = ph - std::floor(ph);
        float tri = static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        tri = std::round(tri * 7.5f) / 7.5f;
        // Cuts the sound off at 0.12 s without a fade.
        const float s = tri * (t < 0.12 ? 1.f : 0.f) * vel * 0.5f;
        Put(bus, start + i, s, s);
    }
}

void Riser(std::int64_t start, float vel, StereoBus& bus, std::uint32_t seed, double seconds) {
    const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(seconds * kSr), static_cast<std::int64_t>(bus.size()) - start);
    NoiseSource noise(seed);
    Svf bp;
    for (std::int64_t i = 0; i < n; ++i) {
        // Progress is measured against the clipped length, so a riser cut short by the end of the
        // bus still climbs to its peak. Halfway, the filter is at 2150 Hz and the level at a
        // quarter.
        const float x = static_cast<float>(i) / static_cast<float>(std::max<std::int64_t>(1, n));
        if ((i & 31) == 0) bp.Set(400.f + 7000.f * x * x, 0.5f);
        bp.Process(noise.Next());
        const float s = bp.band * x * x * vel * 0.35f;
        const float w = 0.3f * SinTurns(static_cast<double>(i) * (2.0 / kSr));
        Put(bus, start + i, s * (1.f + w), s * (1.f - w));
    }
}

}  // namespace

// A start outside the bus is dropped whole, not trimmed: a note that begins before sample 0 makes
// no sound even if it would last into the bus.
void RenderNote(Instrument instrument, const Voice& v, StereoBus& bus) {
    if (v.start < 0 || v.start >= static_cast<std::int64_t>(bus.size())) return;
    switch (instrument) {
        case Instrument::Piano: Piano(v, bus); break;
        case Instrument::EPiano: EPiano(v, bus); break;
        case Instrument::Pad:
            // Designated initializers must follow the order of the fields in SawStackParams.
            // Fields left out keep their defaults, so the pad has no vibrato and no cutoff sweep.
            SawStack(v, bus, {.voices = 3, .detuneCents = 10, .attack = 0.35f, .release = 0.8f, .cutoff = 1800,
                              .resonance = 0.1f, .gain = 0.09f, .width = 0.9f});
            break;
        case Instrument::Strings:
            SawStack(v, bus, {.voices = 4, .detuneCents = 7, .attack = 0.18f, .release = 0.45f, .cutoff = 3200,
                              .resonance = 0.05f, .vibratoCents = 14, .vibratoDelay = 0.25f, .gain = 0.08f, .width = 0.8f});
            break;
        case Instrument::SuperSaw:
            SawStack(v, bus, {.voices = 5, .detuneCents = 16, .attack = 0.01f, .release = 0.25f, .cutoff = 5200,
                              .resonance = 0.1f, .cutoffEnv = 2500, .cutoffDecay = 0.25f, .gain = 0.075f, .width = 1.f});
            break;
        case Instrument::Brass:
            // Cutoff scales with pitch so that low and high notes have a similar tone: at 200 Hz
            // it starts near 1500 Hz and settles around 500.
            SawStack(v, bus, {.voices = 2, .detuneCents = 5, .attack = 0.035f, .release = 0.15f,
                              .cutoff = static_cast<float>(v.frequency * 2.5), .resonance = 0.15f,
                              .cutoffEnv = static_cast<float>(v.frequency * 5.0), .cutoffDecay = 0.35f,
                              .vibratoCents = 10, .vibratoDelay = 0.3f, .gain = 0.16f, .width = 0.4f});
            break;
        case Instrument::SynthBass: SynthBass(v, bus, false); break;
        case Instrument::SubBass: SubBass(v, bus); break;
        case Instrument::ReeseBass: ReeseBass(v, bus); break;
        case Instrument::Lead: Lead(v, bus); break;
        case Instrument::Pluck: FilterPluck(v, bus); break;
        case Instrument::Bell: Bell(v, bus); break;
        case Instrument::Organ: Organ(v, bus); break;
        // Guitars and harp share one string model and differ by ring time in seconds, brightness
        // and gain.
        case Instrument::PowerGuitar: PluckedString(v, bus, 2.5f, 0.9f, 0.5f); break;
        case Instrument::CleanGuitar: PluckedString(v, bus, 1.4f, 0.55f, 0.45f); break;
        case Instrument::Harp: PluckedString(v, bus, 2.8f, 0.35f, 0.5f); break;
        case Instrument::ChipPulse: ChipPulse(v, bus, 0.25f); break;
        case Instrument::ChipTriangle: ChipTriangle(v, bus); break;
        case Instrument::Flute: Flute(v, bus); break;
    }
}

// The tempo matters only to the two swells at the end of the switch, and must be above zero for
// them because it divides their length.
void RenderDrum(Drum drum, std::int64_t start, float velocity, std::uint32_t seed, double bpm, StereoBus& bus) {
    if (start < 0 || start >= static_cast<std::int64_t>(bus.size())) return;
    switch (drum) {
        case Drum::Kick: Kick(start, velocity, 0.16, 48, 120, bus, seed); break;
        case Drum::Kick808: Kick(start, velocity, 0.45, 42, 90, bus, seed); break;
        case Drum::Snare: Snare(start, velocity, bus, seed, 185.f, 0.13f); break;
        case Drum::Clap: Clap(start, velocity, bus, seed); break;
        case Drum::Rim: Tom(start, velocity * 0.6f, bus, 1700, 0.2f, 0.015); break;
        case Drum::HatClosed: Metal(start, velocity, bus, seed, 0.035f, 7000.f, 0.25f, 0.55f); break;
        case Drum::HatOpen: Metal(start, velocity, bus, seed, 0.22f, 6500.f, 0.25f, 0.45f); break;
        case Drum::Ride: Metal(start, velocity, bus, seed, 0.6f, 5000.f, -0.3f, 0.28f); break;
        case Drum::Crash: Metal(start, velocity, bus, seed, 0.9f, 3500.f, -0.15f, 0.5f); break;
        case Drum::TomLow: Tom(start, velocity, bus, 95, -0.3f, 0.28); break;
        case Drum::TomHigh: Tom(start, velocity, bus, 150, 0.3f, 0.22); break;
        case Drum::Timpani: Tom(start, velocity * 1.2f, bus, 73, 0.f, 0.9); break;
        case Drum::Shaker: Shaker(start, velocity, bus, seed); break;
        case Drum::ChipKick: ChipKick(start, velocity, bus); break;
        case Drum::ChipSnare: ChipNoise(start, velocity, bus, seed, 0.09f, 3, 0.3f); break;
        case Drum::ChipHat: ChipNoise(start, velocity, bus, seed, 0.02f, 1, 0.16f); break;
        // Comes to eight beats, which is 4 s at 120 bpm. The swell peaks at its end, so start has
        // to lie that far ahead of the moment it leads to; the reverse cymbal works the same way
        // over two beats.
        case Drum::Riser: Riser(start, velocity, bus, seed, 4 * 4 * 60.0 / bpm / 2); break;
        case Drum::ReverseCymbal: Riser(start, velocity * 0.7f, bus, seed, 2 * 60.0 / bpm); break;
    }
}

}  // namespace contentgen
