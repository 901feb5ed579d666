// The play clock against the music over a four-minute chart, headless, with a simulated sound
// device: its crystal runs `ppm` off nominal (0, +50, -50: an ordinary crystal is within
// 50 ppm) and it pulls the mixer in 256-frame periods at 48 kHz, each up to 2 ms late, on the
// engine's virtual clock. The game runs at 120 frames a second in auto play; each frame the
// play clock (noteTime) is compared with the music's position (the audio clock the player
// hears). "Drift" is music position - play clock, taken relative to its mean over the first
// second of play (the start leaves a fixed difference of its own).
// Counters: end_drift_ms (mean drift over the last 5 s), max_drift_ms (the largest |drift| of
// 1 s means after the first 2 s; single frames add the clock's whole-millisecond steps),
// max_step_error_ms (the largest |frame-to-frame step of the play clock - frame time|).
//
//   build/rel/bench/play/bench_play_clock

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "PlayContent.h"
#include "chart/ChartLoader.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/DeviceClock.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "judge/Stats.h"

namespace {

/// A sound device on a virtual clock whose periods come at its own (off-nominal) rate.
class DriftingDevice final : public engine::AudioDevice {
public:
    DriftingDevice(const engine::Clock& clock, double ppm) : clock_(clock), ppm_(ppm) {}
    bool Start(engine::Mixer& mixer) override {
        mixer_ = &mixer;
        deviceClock_ = std::make_unique<engine::DeviceClock>(mixer.sampleRate(), clock_);
        deviceClock_->Reset(mixer.dspSamples());
        mixer.SetClock(deviceClock_.get());
        originNs_ = clock_.NowNanoseconds();
        nsPerFrame_ = 1e9 / (mixer.sampleRate() * (1.0 + ppm_ * 1e-6));
        out_.assign(kPeriod * 2, 0.0f);
        return true;
    }
    void Stop() override {
        if (mixer_) mixer_->SetClock(nullptr);
        mixer_ = nullptr;
    }
    [[nodiscard]] bool isRunning() const override { return mixer_ != nullptr; }
    [[nodiscard]] std::string_view name() const override { return "drifting"; }
    // Every period due by now, each at its own (late) time.
    void OnBeginFrame() override {
        if (!mixer_) return;
        const std::int64_t now = clock_.NowNanoseconds();
        for (;;) {
            const auto due = originNs_ + static_cast<std::int64_t>(static_cast<double>(period_ * kPeriod) * nsPerFrame_);
            const std::int64_t pull = std::max(due + late_, lastPull_);
            if (pull > now) return;
            const std::int64_t first = mixer_->dspSamples();
            mixer_->Render(out_.data(), kPeriod);
            deviceClock_->OnPeriod(pull, first, kPeriod);
            lastPull_ = pull;
            ++period_;
            rng_ = rng_ * 6364136223846793005ULL + 1442695040888963407ULL;
            late_ = static_cast<std::int64_t>((rng_ >> 33) % 2'000'000);
        }
    }

private:
    static constexpr std::int64_t kPeriod = 256;
    const engine::Clock& clock_;
    double ppm_;
    engine::Mixer* mixer_ = nullptr;
    std::unique_ptr<engine::DeviceClock> deviceClock_;
    std::vector<float> out_;
    std::int64_t originNs_ = 0, period_ = 0, late_ = 0, lastPull_ = 0;
    double nsPerFrame_ = 0;
    std::uint64_t rng_ = 7;
};

void BM_PlayClockAgainstMusic(benchmark::State& state) {
    const double ppm = static_cast<double>(state.range(0));
    const playbench::ChartSize size{200, 40, 240000};
    double endDrift = 0, maxDrift = 0, maxStepError = 0;
    for (auto _ : state) {
        auto backend = std::make_unique<engine::HeadlessBackend>(1280, 720);
        auto device = std::make_unique<DriftingDevice>(backend->clock(), ppm);
        auto runtime = playbench::OpenRuntime(size, std::move(backend), std::move(device));
        engine::Engine& eng = runtime->engine();
        eng.scenes().LoadNow("Playing");
        playbench::ChooseChart(size, 1200);
        eng.RunUntil([] { return ChartLoader::runTime > 0; }, 1000);
        ChartLoader* loader = eng.activeScene().FindObjectsOfType<ChartLoader>().front();
        const double frameMs = 1000.0 / 120.0;

        struct Sample {
            double playMs, drift;
        };
        std::vector<Sample> samples;
        float lastNoteTime = ChartLoader::noteTime;
        maxStepError = 0;
        while (ChartLoader::jindutiao < Stats::kEndProgress && samples.size() < 40000) {
            eng.Frame();
            const double music = loader->musicSelected->time() * 1000.0;
            samples.push_back({ChartLoader::noteTime, music - ChartLoader::noteTime});
            if (ChartLoader::noteTime > 100 && ChartLoader::jindutiao < Stats::kEndProgress)
                maxStepError = std::max(maxStepError, std::abs(ChartLoader::noteTime - lastNoteTime - frameMs));
            lastNoteTime = ChartLoader::noteTime;
        }
        // Means of the drift over windows of the play clock.
        auto mean = [&](double from, double to) {
            double sum = 0;
            int n = 0;
            for (const Sample& s : samples)
                if (s.playMs >= from && s.playMs < to) sum += s.drift, ++n;
            return n ? sum / n : 0.0;
        };
        const double reference = mean(0, 1000);
        const double end = samples.back().playMs;
        endDrift = mean(end - 5000, end + 1) - reference;
        maxDrift = 0;
        for (double t = 2000; t + 1000 <= end; t += 1000) maxDrift = std::max(maxDrift, std::abs(mean(t, t + 1000) - reference));
        playbench::CloseRuntime(runtime);
    }
    state.counters["end_drift_ms"] = endDrift;
    state.counters["max_drift_ms"] = maxDrift;
    state.counters["max_step_error_ms"] = maxStepError;
}
BENCHMARK(BM_PlayClockAgainstMusic)->Arg(0)->Arg(50)->Arg(-50)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
