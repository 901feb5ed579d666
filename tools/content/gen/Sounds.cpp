/*
 * Synthesises the packaged sound effects from code, with no recorded samples. WriteSounds gives
 * each sound a bus of fixed length, mixes notes, blips, swishes and drum hits into it at times in
 * seconds, and passes it to Save. Save scales the mix to a chosen peak, fades its end and writes
 * it as Ogg. Velocities therefore set only the balance inside a sound, while its final level comes
 * from the gain given to Save.
 */
#include "Sounds.h"

#include <cmath>
#include <functional>
#include <string>

#include "Dsp.h"
#include "Ogg.h"
#include "Rng.h"
#include "Synth.h"

namespace contentgen {

namespace {

// Converts seconds to the nearest sample index. Starts and lengths both go through here, so they
// round alike.
std::int64_t At(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * kSampleRate)); }

// `gain` is the peak the sound ends up with: a bus peaking at 2.0 with gain 0.6 is multiplied by
// 0.3. One factor serves both channels, which keeps the stereo balance.
Recording ToRecording(const StereoBus& bus, float gain) {
    Recording r;
    r.interleaved.resize(bus.size() * 2);
    // The tiny floor keeps the division below from dividing by zero when the bus is silent.
    float peak = 1e-6f;
    for (std::size_t i = 0; i < bus.size(); ++i) peak = std::max(peak, std::max(std::fabs(bus.left[i]), std::fabs(bus.right[i])));
    const float g = gain / peak;
    for (std::size_t i = 0; i < bus.size(); ++i) {
        r.interleaved[2 * i] = bus.left[i] * g;
        r.interleaved[2 * i + 1] = bus.right[i] * g;
    }
    // A short fade at the very end so nothing clicks.
    const std::size_t fade = std::min<std::size_t>(bus.size(), 441);
    // Runs backwards from the last frame, where the factor is 0, so the sound ends at exact
    // silence. The fade takes 441 frames, 10 ms at 44100 Hz, or the whole sound if that is
    // shorter.
    for (std::size_t i = 0; i < fade; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(fade);
        r.interleaved[2 * (bus.size() - 1 - i)] *= k;
        r.interleaved[2 * (bus.size() - 1 - i) + 1] *= k;
    }
    return r;
}

void Note(StereoBus& bus, Instrument inst, double at, double len, int pitch, float vel, std::uint32_t seed = 7) {
    Voice v;
    v.start = At(at);
    // A very short length could round to 0 samples, so the gate is held to at least one.
    v.gate = std::max<std::int64_t>(1, At(len));
    v.frequency = MidiHz(pitch);
    v.velocity = vel;
    v.seed = seed;
    RenderNote(inst, v, bus);
}

/// A pitched blip with an exponential decay, optionally gliding.
void Blip(StereoBus& bus, double at, double seconds, double f0, double f1, float vel, double decay) {
    // Samples past the end of the bus are dropped, so a blip may be longer than the room left for
    // it.
    const std::int64_t s0 = At(at), n = At(seconds);
    double ph = 0;
    for (std::int64_t i = 0; i < n && s0 + i < static_cast<std::int64_t>(bus.size()); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double f = f0 + (f1 - f0) * std::min(1.0, t / seconds);
        // Phase is summed sample by sample, in turns. Multiplying the current frequency by the
        // time instead would give a wrong pitch during a glide.
        ph += f / kSampleRate;
        // `decay` is a time constant: after that many seconds the level has fallen to about 37%.
        // The ramp over the first 40 samples avoids a click at the start.
        const float e = static_cast<float>(std::exp(-t / decay)) * (i < 40 ? static_cast<float>(i) / 40.f : 1.f);
        const float s = (SinTurns(ph) + 0.25f * SinTurns(ph * 2.0)) * e * vel;
        bus.left[static_cast<std::size_t>(s0 + i)] += s;
        bus.right[static_cast<std::size_t>(s0 + i)] += s;
    }
}

/// Band-passed noise with an envelope shaped by `shape(t01)`, its centre moving f0 -> f1.
void Swish(StereoBus& bus, double at, double seconds, float f0, float f1, float vel, std::uint32_t seed,
           const std::function<float(float)>& shape) {
    // The callback gets the progress from 0 towards 1, not seconds, so one shape fits any length.
    const std::int64_t s0 = At(at), n = At(seconds);
    NoiseSource noise(seed);
    Svf bp;
    for (std::int64_t i = 0; i < n && s0 + i < static_cast<std::int64_t>(bus.size()); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        // Retunes the filter every 16 samples instead of at each one. Sample 0 is included, so the
        // filter is set before its first use.
        if ((i & 15) == 0) bp.Set(f0 + (f1 - f0) * t, 0.55f);
        bp.Process(noise.Next());
        const float s = bp.band * shape(t) * vel;
        bus.left[static_cast<std::size_t>(s0 + i)] += s;
        // Slightly quieter on the right, which sets the noise a little to the left of the blips.
        bus.right[static_cast<std::size_t>(s0 + i)] += s * 0.9f;
    }
}

// The name gives both the path and the stream serial. It may hold a folder, as "Story/Chime" does.
void Save(ContentWriter& out, const std::string& name, const StereoBus& bus, float gain = 0.8f) {
    out.Write("Sounds/" + name + ".ogg", EncodeOgg(ToRecording(bus, gain), 0.5f, static_cast<std::uint32_t>(HashName(name))));
}

/// Ticks leading into a strong beat at kGuideBeatMs: what the calibration asks the player to hit.
StereoBus CountIn(int pitch) {
    StereoBus bus(static_cast<std::size_t>(At(1.6)));
    const double beat = kGuideBeatMs / 1000.0;
    // Counting back from the beat at 1.0 s puts the ticks at 0.75, 0.5 and 0.25 s. The silence
    // before the first tick is part of the timing, since the beat must fall kGuideBeatMs after the
    // start.
    for (int k = 1; k <= 3; ++k) Blip(bus, beat - 0.25 * k, 0.08, MidiHz(pitch), MidiHz(pitch), 0.25f, 0.02);
    RenderDrum(Drum::Kick, At(beat), 0.9f, 3, 120, bus);
    // The beat is an octave above the ticks and louder, so it stands out as the one to hit.
    Blip(bus, beat, 0.3, MidiHz(pitch + 12), MidiHz(pitch + 12), 0.7f, 0.06);
    RenderDrum(Drum::Rim, At(beat), 1.f, 5, 120, bus);
    return bus;
}

}  // namespace

void WriteSounds(ContentWriter& out) {
    auto bus = [](double seconds) { return StereoBus(static_cast<std::size_t>(At(seconds))); };
    {
        StereoBus b = bus(0.15);
        Blip(b, 0, 0.15, 1320, 1320, 0.8f, 0.025);
        RenderDrum(Drum::Rim, 0, 0.5f, 1, 120, b);
        Save(out, "Click", b, 0.6f);
    }
    {
        StereoBus b = bus(0.25);
        Blip(b, 0, 0.1, 880, 880, 0.7f, 0.03);
        Blip(b, 0.07, 0.18, 1320, 1320, 0.7f, 0.04);
        Save(out, "Click2", b, 0.6f);
    }
    {
        StereoBus b = bus(0.45);
        Swish(b, 0, 0.35, 600.f, 2400.f, 0.8f, 11, [](float t) { return std::sin(t * 3.14159f); });
        Blip(b, 0.05, 0.35, 660, 990, 0.4f, 0.08);
        Save(out, "Pause", b, 0.55f);
    }
    {
        StereoBus b = bus(2.0);
        const int chord[] = {72, 76, 79, 84, 88};
        // Notes enter 0.09 s apart, the last at 0.36 s, so the chord is rolled upwards over the
        // pads.
        for (int i = 0; i < 5; ++i) Note(b, Instrument::Bell, 0.09 * i, 0.6, chord[i], 0.8f);
        Note(b, Instrument::Pad, 0.0, 1.2, 60, 0.7f);
        Note(b, Instrument::Pad, 0.0, 1.2, 67, 0.7f);
        // This curve is 0 at both ends and reaches 1 in the middle: at t = 0.5 it is 0.5 * 0.5 *
        // 4.
        Swish(b, 0, 0.6, 300.f, 6000.f, 0.5f, 12, [](float t) { return t * (1 - t) * 4; });
        Save(out, "StartPlay", b, 0.7f);
    }
    // Hit sounds: short, bright and distinct per kind.
    {
        StereoBus b = bus(0.12);
        RenderDrum(Drum::Rim, 0, 1.f, 21, 120, b);
        Blip(b, 0, 0.1, 2000, 1400, 0.5f, 0.015);
        Save(out, "HitTap", b, 0.7f);
    }
    {
        StereoBus b = bus(0.1);
        Blip(b, 0, 0.09, 2600, 2600, 0.5f, 0.012);
        RenderDrum(Drum::HatClosed, 0, 0.8f, 22, 120, b);
        Save(out, "HitDrag", b, 0.55f);
    }
    {
        StereoBus b = bus(0.22);
        // Rises within the first twentieth, 10 ms of the 0.2 s, then falls in a straight line,
        // which gives a sharp attack without a click.
        Swish(b, 0, 0.2, 1500.f, 7000.f, 1.f, 23, [](float t) { return (1 - t) * std::min(1.f, t * 20); });
        Blip(b, 0, 0.12, 1800, 2800, 0.4f, 0.03);
        Save(out, "HitFlick", b, 0.65f);
    }
    // The two calibration sounds differ in pitch alone. Both come from CountIn, so their beat
    // falls at the same time.
    Save(out, "Guide", CountIn(72), 0.8f);
    Save(out, "OffsetCheck", CountIn(79), 0.8f);
    {
        StereoBus b = bus(2.2);
        const int line[] = {72, 76, 79, 84, 83, 84, 88};
        // The last time must match the chord and the crash at 0.9 s below, where the long final
        // note lands with them.
        const double at[] = {0, 0.12, 0.24, 0.36, 0.6, 0.72, 0.9};
        for (int i = 0; i < 7; ++i) Note(b, Instrument::Lead, at[i], i == 6 ? 0.8 : 0.1, line[i], 0.8f);
        for (int p : {60, 64, 67, 72}) Note(b, Instrument::SuperSaw, 0.9, 0.9, p, 0.7f);
        RenderDrum(Drum::Crash, At(0.9), 0.8f, 31, 120, b);
        Save(out, "AllPerfect", b, 0.75f);
    }
    {
        StereoBus b = bus(1.8);
        const int line[] = {67, 72, 76, 79};
        for (int i = 0; i < 4; ++i) Note(b, Instrument::Bell, 0.1 * i, 0.5, line[i], 0.8f);
        for (int p : {60, 67, 76}) Note(b, Instrument::Pad, 0.4, 0.8, p, 0.6f);
        Save(out, "FullCombo", b, 0.7f);
    }
    {
        StereoBus b = bus(0.5);
        Blip(b, 0, 0.12, 1975, 1975, 0.6f, 0.05);
        Blip(b, 0.08, 0.35, 2637, 2637, 0.6f, 0.09);
        Save(out, "Buy", b, 0.6f);
    }
    // Story sound effects.
    {
        StereoBus b = bus(2.5);
        for (int i = 0; i < 3; ++i) Note(b, Instrument::Bell, 0.25 * i, 1.0, 84 + i * 3, 0.7f);
        Save(out, "Story/Chime", b, 0.6f);
    }
    {
        StereoBus b = bus(1.2);
        RenderDrum(Drum::TomLow, At(0.0), 0.9f, 41, 120, b);
        RenderDrum(Drum::Rim, At(0.02), 0.6f, 42, 120, b);
        Swish(b, 0.05, 0.8, 400.f, 300.f, 0.5f, 43, [](float t) { return (1 - t) * (1 - t); });
        RenderDrum(Drum::TomLow, At(0.8), 0.6f, 44, 120, b);
        Save(out, "Story/Door", b, 0.6f);
    }
    {
        StereoBus b = bus(2.2);
        for (int i = 0; i < 5; ++i) {
            RenderDrum(Drum::Shaker, At(0.4 * i), 0.9f, 50 + static_cast<std::uint32_t>(i), 120, b);
            RenderDrum(Drum::TomLow, At(0.4 * i), 0.25f, 60, 120, b);
        }
        Save(out, "Story/Footsteps", b, 0.5f);
    }
    {
        StereoBus b = bus(2.0);
        // Two pairs of beats, at 0 and 0.22 s and at 0.9 and 1.12 s, the second of each pair
        // softer.
        for (int i = 0; i < 2; ++i) {
            RenderDrum(Drum::Kick808, At(0.9 * i), 0.9f, 70, 120, b);
            RenderDrum(Drum::Kick808, At(0.9 * i + 0.22), 0.6f, 71, 120, b);
        }
        Save(out, "Story/Heartbeat", b, 0.7f);
    }
    {
        StereoBus b = bus(0.8);
        Rng rng("glitch");
        for (int i = 0; i < 12; ++i) {
            // Starts stay below 0.7 s, so a 0.05 s blip ends before the 0.8 s bus does.
            const double at = rng.Range(0, 0.7);
            Blip(b, at, 0.05, rng.Range(200, 4000), rng.Range(200, 4000), 0.6f, 0.02);
            RenderDrum(Drum::ChipHat, At(at), 0.8f, 80 + static_cast<std::uint32_t>(i), 120, b);
        }
        Save(out, "Story/Glitch", b, 0.6f);
    }
    {
        StereoBus b = bus(4.0);
        // The shape does not go below 0.3 at its ends, so the closing fade in ToRecording is what
        // brings the wind to silence. The faster sine makes it gust.
        Swish(b, 0, 4.0, 300.f, 900.f, 1.f, 90, [](float t) { return 0.3f + 0.7f * std::sin(t * 3.14159f) * (0.7f + 0.3f * std::sin(t * 17.f)); });
        Save(out, "Story/Wind", b, 0.5f);
    }
    {
        StereoBus b = bus(4.0);
        // Fades in over the first quarter and out over the last, 1 s each here, and holds full
        // level between them.
        Swish(b, 0, 4.0, 5000.f, 4500.f, 0.6f, 91, [](float t) { return std::min(1.f, t * 4) * std::min(1.f, (1 - t) * 4); });
        Rng rng("rain");
        for (int i = 0; i < 60; ++i) RenderDrum(Drum::Shaker, At(rng.Range(0, 3.8)), static_cast<float>(rng.Range(0.2, 0.6)), 100 + static_cast<std::uint32_t>(i), 120, b);
        Save(out, "Story/Rain", b, 0.5f);
    }
    {
        StereoBus b = bus(0.9);
        Swish(b, 0, 0.8, 300.f, 5000.f, 1.f, 92, [](float t) { return std::sin(t * 3.14159f); });
        Save(out, "Story/Whoosh", b, 0.6f);
    }
}

}  // namespace contentgen
