// Audio output: the period the SDL device opens with (its latency), how far the music drifts
// from a stopwatch over a four-minute song when a device pulls the mixer at its own rate, and
// how long a four-minute OGG takes to load.
//
// The drift run is simulated: a device whose crystal is `ppm` off nominal pulls 256-frame
// periods, each up to 2 ms late, on a virtual clock, while a 60 fps game reads the music
// source's position. "Drift" is position − stopwatch time. A device that really runs fast or
// slow makes the music genuinely drift from the stopwatch by that ppm (the 50 ppm case shows
// how much); with a nominal device what remains is the smoothing's own error.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/DeviceClock.h"
#include "engine/audio/Mixer.h"
#include "engine/audiocodec/SoundFile.h"
#include "engine/audiodevice/SdlAudioDevice.h"

namespace {

void OpenedPeriod(benchmark::State& state) {
    // The real driver when there is one; SDL's dummy driver on a machine without sound.
    engine::Mixer mixer;
    double ms = 0;
    std::string driver;
    for (auto _ : state) {
        engine::SdlAudioDevice device;
        if (!device.Start(mixer)) {
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!device.Start(mixer)) {
                state.SkipWithError("no audio driver at all");
                return;
            }
        }
        ms = device.outputLatency() * 1000.0;
        driver = device.driver();
        device.Stop();
    }
    state.counters["period_ms"] = ms;
    state.SetLabel(driver);
}
BENCHMARK(OpenedPeriod)->Unit(benchmark::kMillisecond)->Iterations(3);

engine::ClipPtr Song(int seconds, int rate) {
    std::vector<float> s(static_cast<std::size_t>(seconds) * rate * 2);
    for (std::size_t i = 0; i < s.size(); i += 2) {
        const double t = static_cast<double>(i / 2) / rate;
        s[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 440 * t) + 0.1 * std::sin(2 * std::numbers::pi * 3100 * t));
        s[i + 1] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 660 * t));
    }
    return engine::AudioClip::FromSamples("song", 2, rate, std::move(s));
}

void MusicDriftOverFourMinutes(benchmark::State& state) {
    const double ppm = static_cast<double>(state.range(0));
    constexpr int kRate = 48000;
    constexpr std::int64_t kPeriod = 256;
    constexpr std::int64_t kSongNs = 240'000'000'000LL;
    constexpr std::int64_t kFrameNs = 16'666'667;
    const engine::ClipPtr song = Song(241, 44100);
    std::vector<float> out(kPeriod * 2);
    double worst = 0, final = 0, sumSq = 0;
    std::int64_t reads = 0;
    for (auto _ : state) {
        engine::VirtualClock clock;
        engine::Mixer mixer({kRate, 8});
        engine::DeviceClock dc(kRate, clock);
        dc.Reset(0);
        mixer.SetClock(&dc);
        const engine::VoiceId music = mixer.Play(song);
        std::uint64_t rng = 7;
        const double nsPerFrame = 1e9 / (kRate * (1.0 + ppm * 1e-6));
        std::int64_t period = 0, nextFrame = 0;
        const std::int64_t start = 0;  // music and stopwatch start together
        worst = sumSq = 0;
        reads = 0;
        while (nextFrame < kSongNs) {
            const auto due = static_cast<std::int64_t>(static_cast<double>(period * kPeriod) * nsPerFrame);
            rng = rng * 6364136223846793005ULL + 1442695040888963407ULL;
            const std::int64_t pull = due + static_cast<std::int64_t>((rng >> 33) % 2'000'000);
            if (pull <= nextFrame) {
                clock.Advance(pull - clock.NowNanoseconds());
                dc.Render(mixer, out.data(), kPeriod);
                ++period;
                continue;
            }
            clock.Advance(nextFrame - clock.NowNanoseconds());
            const double musicSeconds = *mixer.PositionAt(music, mixer.clockSamples()) / 44100.0;
            const double stopwatch = static_cast<double>(nextFrame - start) * 1e-9;
            const double drift = (musicSeconds - stopwatch) * 1000.0;
            if (nextFrame > 1'000'000'000) {  // after the first second
                worst = std::max(worst, std::abs(drift));
                sumSq += drift * drift;
                ++reads;
            }
            final = drift;
            nextFrame += kFrameNs;
        }
        mixer.SetClock(nullptr);
        benchmark::DoNotOptimize(final);
    }
    state.counters["max_drift_ms"] = worst;
    state.counters["end_drift_ms"] = final;
    state.counters["rms_drift_ms"] = std::sqrt(sumSq / static_cast<double>(std::max<std::int64_t>(reads, 1)));
}
BENCHMARK(MusicDriftOverFourMinutes)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

const std::vector<std::uint8_t>& FourMinuteOgg() {
    static const std::vector<std::uint8_t> bytes = [] {
        auto r = engine::EncodeSoundFile(*Song(240, 44100), engine::SoundFileFormat::OggVorbis, 0.5);
        return r.ok() ? *r : std::vector<std::uint8_t>{};
    }();
    return bytes;
}

// Until the clip is returned and can start playing (the stall a load causes in a frame).
void OggFourMinutesUntilPlayable(benchmark::State& state) {
    const auto& bytes = FourMinuteOgg();
    for (auto _ : state) {
        auto r = engine::DecodeSoundFile(bytes, "song");
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        state.PauseTiming();
        r.clip.reset();  // waits for the background part to stop
        state.ResumeTiming();
    }
}
BENCHMARK(OggFourMinutesUntilPlayable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Until every sample is decoded (the background part included).
void OggFourMinutesFullDecode(benchmark::State& state) {
    const auto& bytes = FourMinuteOgg();
    for (auto _ : state) {
        auto r = engine::DecodeSoundFile(bytes, "song");
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        r.clip->WaitUntilLoaded();
        state.counters["seconds_of_sound"] = r.clip->length();
    }
}
BENCHMARK(OggFourMinutesFullDecode)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
