/*
 * Turns a composition into a finished stereo recording and cuts faded excerpts from one. Render
 * plays each track into a shared bus, shapes it, and adds it to the dry mix and to the reverb and
 * delay sends; drums follow on the same bus. The effects then run on the sends, and the mix is
 * compressed, limited, normalised and faded. SampleAt places all events through the tempo map, so
 * the sound stays aligned with the beats.
 */
#include "Renderer.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"
#include "Synth.h"

namespace contentgen {

namespace {

std::int64_t SampleAt(const Composition& c, double beat) {
    return static_cast<std::int64_t>(std::llround(c.tempo.MsAt(beat) * kSampleRate / 1000.0));
}

/// Gain curve of side-chain ducking: dips after every kick and recovers.
std::vector<float> DuckCurve(const Composition& c, std::size_t n) {
    std::vector<float> curve(n, 1.f);
    for (const auto& d : c.drums) {
        if (d.drum != Drum::Kick && d.drum != Drum::Kick808) continue;
        const std::int64_t s0 = SampleAt(c, d.beat);
        const auto len = static_cast<std::int64_t>(0.3 * kSampleRate);
        for (std::int64_t i = 0; i < len; ++i) {
            const std::int64_t s = s0 + i;
            if (s < 0 || s >= static_cast<std::int64_t>(n)) break;
            const float t = static_cast<float>(i) / kSampleRate;
            // The dip opens over 60 samples instead of at once, which avoids a click, then
            // recovers exponentially. After 0.07 s the gain is about 0.63 and at the end of the
            // 0.3 s window about 0.99.
            const float g = 1.f - std::exp(-t / 0.07f) * (i < 60 ? static_cast<float>(i) / 60.f : 1.f);
            // Taking the minimum lets overlapping kicks keep the deeper dip rather than multiply.
            curve[static_cast<std::size_t>(s)] = std::min(curve[static_cast<std::size_t>(s)], g);
        }
    }
    return curve;
}

}  // namespace

Recording Render(const Composition& c, std::uint64_t seed) {
    const auto n = static_cast<std::size_t>(c.LengthSeconds() * kSampleRate);
    std::vector<float> mixL(n, 0.f), mixR(n, 0.f), revSend(n, 0.f), dlyL(n, 0.f), dlyR(n, 0.f);
    StereoBus bus(n);
    const std::vector<float> duck = DuckCurve(c, n);

    for (std::size_t t = 0; t < c.tracks.size(); ++t) {
        const Track& tr = c.tracks[t];
        // The bus is reused, so the previous track's sound must be cleared first.
        bus.Clear();
        std::uint32_t noteIndex = 0;
        bool any = false;
        for (const auto& note : c.notes) {
            if (note.track != static_cast<int>(t)) continue;
            any = true;
            Voice v;
            v.start = SampleAt(c, note.beat);
            // Both ends pass through the tempo map, so a tempo change inside the note is
            // respected; even a zero-length note gets one sample.
            v.gate = std::max<std::int64_t>(1, SampleAt(c, note.beat + note.length) - v.start);
            v.frequency = MidiHz(note.pitch);
            v.velocity = note.velocity;
            v.seed = static_cast<std::uint32_t>(seed ^ (static_cast<std::uint64_t>(t) << 40) ^ (++noteIndex * 2654435761u));
            RenderNote(tr.instrument, v, bus);
        }
        if (!any) continue;
        OnePole lpL, lpR, lpL2, lpR2;
        // Tracks at the default cutoff of 20000 skip the filter altogether.
        const bool filtered = tr.cutoff < 19000.f;
        if (filtered) {
            lpL.SetHz(tr.cutoff);
            lpR.SetHz(tr.cutoff);
            lpL2.SetHz(tr.cutoff);
            lpR2.SetHz(tr.cutoff);
        }
        const float drive = tr.drive;
        // Scales the waveshaper so that a sample of 0.5 comes out as 0.5 whatever the drive;
        // quieter samples are raised and louder ones flattened.
        const float driveNorm = drive > 0 ? 1.f / std::tanh(1.f + drive) : 1.f;
        // Constant-power panning: the squares of gl and gr sum to the same value at any pan.
        // Centre gives a factor of 1 on each side, hard left 1.4142 and 0.
        const float gl = tr.gain * std::sqrt(0.5f * (1.f - tr.pan)) * 1.4142f;
        const float gr = tr.gain * std::sqrt(0.5f * (1.f + tr.pan)) * 1.4142f;
        for (std::size_t i = 0; i < n; ++i) {
            float l = bus.left[i], r = bus.right[i];
            if (drive > 0) {
                l = std::tanh(l * (1.f + drive) * 2.f) * driveNorm * 0.5f;
                r = std::tanh(r * (1.f + drive) * 2.f) * driveNorm * 0.5f;
            }
            if (filtered) {
                // Two one-pole filters in series give a steeper slope than one. Each channel has
                // its own pair, because the filters carry state from sample to sample.
                l = lpL2.Low(lpL.Low(l));
                r = lpR2.Low(lpR.Low(r));
            }
            if (tr.duck > 0) {
                // The curve is 1 at rest, so duck sets how much of its dip applies: depth 0.5 with
                // a curve value of 0.2 gives 0.6.
                const float g = 1.f - tr.duck * (1.f - duck[i]);
                l *= g;
                r *= g;
            }
            l *= gl;
            r *= gr;
            mixL[i] += l;
            mixR[i] += r;
            // The sends are taken after drive, filter, ducking, gain and pan, so they follow the
            // track's level in the mix.
            revSend[i] += (l + r) * tr.reverb;
            dlyL[i] += l * tr.delay;
            dlyR[i] += r * tr.delay;
        }
    }

    // Drums share one bus.
    bus.Clear();
    // Counts hits so that each one gets a different seed, while the same composition and seed
    // repeat exactly.
    std::uint32_t hitIndex = 0;
    for (const auto& d : c.drums)
        RenderDrum(d.drum, SampleAt(c, d.beat), d.velocity,
                   static_cast<std::uint32_t>(seed * 31 + (++hitIndex) * 2246822519u), c.tempo.BpmAt(d.beat), bus);
    for (std::size_t i = 0; i < n; ++i) {
        const float l = bus.left[i] * c.drumGain, r = bus.right[i] * c.drumGain;
        mixL[i] += l;
        mixR[i] += r;
        revSend[i] += (l + r) * 0.08f;
    }

    Reverb reverb(c.reverbSize);
    reverb.Process(revSend.data(), mixL.data(), mixR.data(), n, 1.f);
    // The delay time is fixed by the first tempo and ignores later changes: 0.75 beats at 120 bpm
    // are 0.375 s.
    const double bpm = c.tempo.segments().front().bpm;
    const auto delaySamples = static_cast<std::size_t>(c.delayBeats * 60.0 / bpm * kSampleRate);
    PingPongDelay(dlyL.data(), dlyR.data(), mixL.data(), mixR.data(), n, delaySamples, 0.38f, 0.5f);

    // Bus compressor (RMS follower, 3:1 above the threshold), then a soft limiter.
    Recording rec;
    rec.interleaved.resize(n * 2);
    float env = 0;
    const float att = std::exp(-1.f / (0.005f * kSampleRate)), rel = std::exp(-1.f / (0.15f * kSampleRate));
    const float threshold = 0.25f;
    // Starting above zero keeps the normalisation from dividing by zero when the mix is silent.
    float peak = 1e-6f;
    for (std::size_t i = 0; i < n; ++i) {
        // Remove DC-ish rumble below 25 Hz is left to the instruments; here only dynamics.
        const float level = std::max(std::fabs(mixL[i]), std::fabs(mixR[i]));
        env = level > env ? att * env + (1 - att) * level : rel * env + (1 - rel) * level;
        float g = 1.f;
        // The exponent 2/3 leaves a third of the excess in decibels. An envelope of 1 is four
        // times the threshold and gives a gain of about 0.4.
        if (env > threshold) g = std::pow(threshold / env, 1.f - 1.f / 3.f);
        const float l = std::tanh(mixL[i] * g * 1.4f);
        const float r = std::tanh(mixR[i] * g * 1.4f);
        rec.interleaved[2 * i] = l;
        rec.interleaved[2 * i + 1] = r;
        peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
    }
    // Brings the loudest sample to 0.89. It needs the peak of the whole recording, hence the
    // second pass.
    const float norm = 0.89f / peak;
    // The last 1.5 s fade to silence so the file ends cleanly after the reverb tail.
    const auto fade = static_cast<std::size_t>(1.5 * kSampleRate);
    for (std::size_t i = 0; i < n; ++i) {
        float g = norm;
        // The fade lies inside the 2.5 s tail that LengthSeconds adds, so it begins a second after
        // the last bar ends.
        if (i + fade > n) g *= static_cast<float>(n - i) / static_cast<float>(fade);
        rec.interleaved[2 * i] *= g;
        rec.interleaved[2 * i + 1] *= g;
    }
    return rec;
}

Recording Excerpt(const Recording& full, double fromSeconds, double seconds, double fadeIn, double fadeOut) {
    Recording out;
    out.sampleRate = full.sampleRate;
    const auto from = static_cast<std::size_t>(std::max(0.0, fromSeconds) * full.sampleRate);
    const auto want = static_cast<std::size_t>(seconds * full.sampleRate);
    // The length is cut to what remains: 5 s requested from second 8 of a 10 s recording give 2 s.
    const std::size_t frames = std::min(want, full.Frames() > from ? full.Frames() - from : 0);
    out.interleaved.assign(full.interleaved.begin() + static_cast<std::ptrdiff_t>(from * 2),
                           full.interleaved.begin() + static_cast<std::ptrdiff_t>((from + frames) * 2));
    const auto fi = static_cast<std::size_t>(fadeIn * full.sampleRate), fo = static_cast<std::size_t>(fadeOut * full.sampleRate);
    for (std::size_t i = 0; i < frames; ++i) {
        float g = 1.f;
        // A fade length of zero never enters its branch, so nothing divides by zero. Where both
        // fades overlap in a short excerpt, their gains multiply.
        if (i < fi) g *= static_cast<float>(i) / static_cast<float>(fi);
        if (i + fo > frames) g *= static_cast<float>(frames - i) / static_cast<float>(fo);
        out.interleaved[2 * i] *= g;
        out.interleaved[2 * i + 1] *= g;
    }
    return out;
}

}  // namespace contentgen
