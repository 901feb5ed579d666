#include "engine/audio/DeviceClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "AudioTestUtil.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/HeadlessBackend.h"

namespace {

using engine::DeviceClock;
using engine::Mixer;

constexpr int kRate = 48000;
constexpr std::int64_t kPeriod = 256;

// A small deterministic jitter in [-range, range] nanoseconds.
struct Jitter {
    std::uint64_t state = 12345;
    std::int64_t Next(std::int64_t range) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::int64_t>((state >> 33) % static_cast<std::uint64_t>(2 * range + 1)) - range;
    }
};

// A device whose own crystal runs `ppm` off nominal takes a period every kPeriod / (rate × (1 + ppm))
// seconds, each pull late by up to `jitterNs`. The clock is read in between at game-frame times;
// every reading must go forward, stay within the samples handed out, and stay near the device's
// true position (the frames it has consumed), without drifting off over a long run.
TEST(DeviceClock, FollowsAJitteryDeviceWithoutDriftAndNeverGoesBack) {
    struct Case {
        double ppm;
        std::int64_t jitterNs;
    };
    for (const Case c : {Case{0, 0}, Case{100, 1'500'000}, Case{-300, 2'500'000}}) {
        SCOPED_TRACE("ppm " + std::to_string(c.ppm) + " jitter " + std::to_string(c.jitterNs));
        engine::VirtualClock clock;
        DeviceClock dc(kRate, clock);
        dc.Reset(0);
        Jitter jitter;
        const double nsPerFrame = 1e9 / (kRate * (1.0 + c.ppm * 1e-6));
        const std::int64_t periods = 60 * kRate / kPeriod;  // a minute
        double last = 0, worst = 0;
        std::int64_t nextRead = 0;
        for (std::int64_t k = 0; k < periods; ++k) {
            const auto due = static_cast<std::int64_t>(static_cast<double>(k * kPeriod) * nsPerFrame);
            const std::int64_t at = due + std::abs(jitter.Next(c.jitterNs));
            // Readings between the previous pull and this one, at 60 frames per second.
            for (; nextRead < at; nextRead += 16'666'667) {
                const double r = dc.ReadAt(nextRead);
                ASSERT_GE(r, last) << "went back at " << nextRead;
                ASSERT_LE(r, static_cast<double>(dc.handedOut()));
                const double truth = static_cast<double>(nextRead) / nsPerFrame;
                if (k > 100) worst = std::max(worst, std::abs(r - truth));
                last = r;
            }
            // A pull moves the anchor; a reading at that moment must not fall back, nor one by a
            // reader that took the time just before the pull and reads just after it.
            const double before = dc.ReadAt(at);
            dc.OnPeriod(at, k * kPeriod, kPeriod);
            ASSERT_GE(dc.ReadAt(at - 300'000), before) << "period " << k;
            ASSERT_GE(dc.ReadAt(at), before) << "period " << k;
            last = std::max(last, dc.ReadAt(at));
        }
        // Within a period plus the jitter of the true position, all minute long.
        const double bound = static_cast<double>(kPeriod) + static_cast<double>(c.jitterNs) * kRate * 1e-9;
        EXPECT_LE(worst, bound);
        EXPECT_EQ(dc.periods(), periods);
    }
}

// A device that stops pulling (suspended, stalled) stops the clock at what it was handed; when
// it resumes the clock goes on from there without jumping back.
TEST(DeviceClock, AStalledDeviceHoldsTheClockAndItResumesWithoutGoingBack) {
    engine::VirtualClock clock;
    DeviceClock dc(kRate, clock);
    dc.Reset(1000);
    EXPECT_EQ(dc.ReadAt(0), 1000.0) << "before the first period the clock reads where it started";
    const std::int64_t periodNs = kPeriod * 1'000'000'000LL / kRate;
    std::int64_t t = 0, first = 1000;
    for (int k = 0; k < 50; ++k, t += periodNs, first += kPeriod) dc.OnPeriod(t, first, kPeriod);
    const double before = dc.ReadAt(t);
    const double held = dc.ReadAt(t + 200'000'000);
    EXPECT_EQ(held, static_cast<double>(first)) << "held at the samples handed out";
    EXPECT_GE(held, before);
    t += 200'000'000;
    double last = held;
    for (int k = 0; k < 20; ++k, t += periodNs, first += kPeriod) {
        dc.OnPeriod(t, first, kPeriod);
        const double r = dc.ReadAt(t + periodNs / 2);
        ASSERT_GE(r, last);
        last = r;
    }
    EXPECT_NEAR(last, static_cast<double>(first) - kPeriod / 2.0, kPeriod);
}

// An output device pulled by the test as a sound card's thread would pull it.
class FakeCallbackDevice final : public engine::AudioDevice {
public:
    explicit FakeCallbackDevice(const engine::Clock& clock) : clock_(clock) {}
    bool Start(Mixer& mixer) override {
        mixer_ = &mixer;
        dc_ = std::make_unique<DeviceClock>(mixer.sampleRate(), clock_);
        dc_->Reset(mixer.dspSamples());
        mixer.SetClock(dc_.get());
        return true;
    }
    void Stop() override {
        if (mixer_) mixer_->SetClock(nullptr);
        mixer_ = nullptr;
    }
    [[nodiscard]] bool isRunning() const override { return mixer_ != nullptr; }
    [[nodiscard]] std::string_view name() const override { return "fake"; }
    void Pull() {
        std::vector<float> out(kPeriod * 2);
        dc_->Render(*mixer_, out.data(), kPeriod);
    }

private:
    const engine::Clock& clock_;
    Mixer* mixer_ = nullptr;
    std::unique_ptr<DeviceClock> dc_;
};

// Through the audio service, dspTime and a source's position follow the device's smoothed
// clock: between pulls they move on smoothly, they never pass what was handed out, and a
// pause and resume or a loop wrap never moves a position back.
TEST(DeviceClock, DspTimeAndSourcePositionsFollowTheDevice) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    auto* backend = dynamic_cast<engine::HeadlessBackend*>(&eng.backend());
    ASSERT_NE(backend, nullptr);
    const engine::Clock& clock = eng.clock();
    auto owned = std::make_unique<FakeCallbackDevice>(clock);
    FakeCallbackDevice& device = *owned;
    auto& audio = eng.AddService<engine::AudioService>(engine::MixerSettings{}, std::move(owned));
    ASSERT_EQ(audio.device(), &device);

    // A 0.25 s looping clip at 44.1 kHz, so positions are resampled and wrap every 0.25 s.
    auto& src = eng.activeScene().CreateGameObject("m").AddComponent<engine::AudioSource>(
        audiotest::Constant(11025, 0.1f, 44100), false);
    src.SetLoop(true);
    src.Play();
    const std::int64_t periodNs = kPeriod * 1'000'000'000LL / kRate;
    const std::int64_t origin = clock.NowNanoseconds();
    double lastDsp = 0, lastPos = 0;
    std::int64_t pulls = 0, wraps = 0;
    for (int step = 0; step < 3000; ++step) {
        const std::int64_t now = clock.NowNanoseconds() - origin;
        while (pulls * periodNs <= now) {
            device.Pull();
            ++pulls;
        }
        if (step == 1110) src.Pause();
        if (step == 1330) src.UnPause();
        const double dsp = engine::AudioSettings::dspTime();
        ASSERT_GE(dsp, lastDsp) << step;
        ASSERT_LE(dsp * kRate, static_cast<double>(audio.mixer().dspSamples()) + 1e-6) << step;
        const double pos = src.time();
        if (pos < lastPos) {
            ASSERT_TRUE(lastPos > 0.24 && pos < 0.01) << "only a loop wrap may move the position back, step " << step
                                                      << ": " << lastPos << " -> " << pos;
            ++wraps;
        }
        if (step > 1110 && step < 1330) {
            ASSERT_EQ(pos, lastPos) << "held while paused";
        }
        lastDsp = dsp;
        lastPos = pos;
        backend->WaitUntil(clock.NowNanoseconds() + 1'000'000);  // 1 ms of time per step
    }
    // 3 s in all, 0.22 s of it paused: about 2.78 s of a 0.25 s loop.
    EXPECT_GE(wraps, 10);
    EXPECT_NEAR(lastDsp, 3.0, 0.01);
}

}  // namespace
