// How far the guided calibration's stopwatch lies from the moment each guide sound leaves the
// SDL audio device, in a real-time run on SDL's driver (the real one, or SDL_AUDIODRIVER=dummy
// on a machine without sound).
//
// The engine runs at 1000 frames per second paced to the steady clock, with the calibration on
// the mixer. Between frames the game thread polls the mixer's rendered-sample count; each jump
// is one period the device took, at that moment. A guide sound scheduled at DSP sample S leaves
// the device (S − first) / rate after the period [first, first + n) that holds it was taken;
// "deviation" is the stopwatch at that moment minus 2000 ms × the sound's index. What lies
// beyond SDL (the driver's buffer, a sound server, the headphones) is not visible here; it is
// constant for a device and the calibration measures it with the player's own delay.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "app/GameStatics.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audiodevice/SdlAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/runtime/Runtime.h"
#include "settings/InvokeGuide.h"

namespace {

using Steady = std::chrono::steady_clock;

struct Period {
    Steady::time_point at;
    std::int64_t first = 0, frames = 0;
};
struct Reading {
    Steady::time_point at;
    double stopwatchMs = 0;
};

void GuideSoundAgainstStopwatch(benchmark::State& state) {
    const int sounds = static_cast<int>(state.range(0));
    std::vector<double> deviations;
    std::string driver;
    double periodMs = 0;
    for (auto _ : state) {
        tovarin::ResetGameStatics();
        auto device = std::make_unique<engine::SdlAudioDevice>();
        engine::SdlAudioDevice* sdl = device.get();
        engine::RuntimeOptions o;
        o.backend = std::make_unique<engine::HeadlessBackend>(64, 64);
        o.dataFolder = std::filesystem::temp_directory_path() / "tovarin-guide-bench";
        o.targetFrameRate = 1000;
        o.audioDevice = std::move(device);
        engine::Runtime runtime(std::move(o));
        if (!sdl->isRunning()) {
            state.SkipWithError("no SDL audio driver (try SDL_AUDIODRIVER=dummy)");
            return;
        }
        driver = sdl->driver();
        periodMs = sdl->outputLatency() * 1000.0;
        runtime.engine().scenes().Register("Guide", [](engine::Scene& s) {
            engine::GameObject& g = s.CreateGameObject("Guide");
            auto& guide = g.AddComponent<InvokeGuide>();
            guide.AudioComp = &s.CreateGameObject("Sound").AddComponent<engine::AudioSource>(
                engine::AudioClip::FromSamples("guide", 1, 48000, std::vector<float>(48000, 0.0f)), false);
        });
        runtime.engine().scenes().LoadNow("Guide");
        auto* guide = runtime.engine().activeScene().Find("Guide")->GetComponent<InvokeGuide>();
        engine::Mixer& mixer = engine::AudioService::Find()->mixer();
        const int rate = mixer.sampleRate();

        std::vector<Period> periods;
        std::vector<Reading> readings;
        std::int64_t seen = mixer.dspSamples();
        auto poll = [&] {
            const std::int64_t now = mixer.dspSamples();
            if (now != seen) periods.push_back({Steady::now(), seen, now - seen});
            seen = now;
            readings.push_back({Steady::now(), guide->sw->stopwatch.ElapsedNanoseconds() * 1e-6});
        };
        const auto start = Steady::now();
        runtime.engine().RunFrames(1);
        guide->Resetable();
        const auto first = static_cast<std::int64_t>(std::llround(guide->guideStart() * rate));
        const int frames = sounds * 2000 + 500;
        for (int k = 1; k <= frames; ++k) {
            const auto due = start + std::chrono::milliseconds(k);
            while (Steady::now() < due) {
                poll();
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            runtime.engine().RunFrames(1);
        }
        for (int i = 0; i < sounds; ++i) {
            const std::int64_t s = first + static_cast<std::int64_t>(2) * rate * i;
            auto p = std::find_if(periods.begin(), periods.end(),
                                  [&](const Period& x) { return x.first <= s && s < x.first + x.frames; });
            if (p == periods.end()) continue;
            const auto leaves = p->at + std::chrono::nanoseconds(static_cast<std::int64_t>((s - p->first) * 1e9 / rate));
            auto r = std::lower_bound(readings.begin(), readings.end(), leaves,
                                      [](const Reading& x, Steady::time_point t) { return x.at < t; });
            if (r == readings.begin() || r == readings.end()) continue;
            const Reading& a = *(r - 1);
            const Reading& b = *r;
            const double f = std::chrono::duration<double>(leaves - a.at) / std::chrono::duration<double>(b.at - a.at);
            deviations.push_back(a.stopwatchMs + (b.stopwatchMs - a.stopwatchMs) * f - 2000.0 * i);
        }
        runtime.Shutdown();
    }
    if (deviations.empty()) {
        state.SkipWithError("no guide sound was seen leaving the device");
        return;
    }
    double worst = 0, sum = 0;
    for (double d : deviations) {
        worst = std::max(worst, std::fabs(d));
        sum += d;
    }
    state.counters["sounds"] = static_cast<double>(deviations.size());
    state.counters["mean_dev_ms"] = sum / static_cast<double>(deviations.size());
    state.counters["max_abs_dev_ms"] = worst;
    state.counters["period_ms"] = periodMs;
    state.SetLabel(driver);
}
BENCHMARK(GuideSoundAgainstStopwatch)->Arg(8)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
