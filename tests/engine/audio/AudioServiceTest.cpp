/*
 * Checks that audio time follows the engine's virtual clock to the sample when no sound card is
 * involved. Each frame advances the clock, the headless device pulls the matching number of frames
 * from the mixer, and the mixer's sample count serves as the DSP clock. Sources, scheduled starts
 * and captured output are then compared with positions worked out from that count. At 60 fps and
 * 48000 Hz a frame is exactly 800 samples.
 */
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioDevice.h"

#include "AudioTestUtil.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using audiotest::RampValue;
using engine::AudioService;
using engine::AudioSettings;
using engine::HeadlessAudioDevice;

TEST(HeadlessAudioDevice, FramesInIsTheExactFloor) {
    EXPECT_EQ(HeadlessAudioDevice::FramesIn(0, 48000), 0);
    EXPECT_EQ(HeadlessAudioDevice::FramesIn(-5, 48000), 0);
    EXPECT_EQ(HeadlessAudioDevice::FramesIn(20'833, 48000), 0);  // 0.99998 frames
    EXPECT_EQ(HeadlessAudioDevice::FramesIn(20'834, 48000), 1);
    EXPECT_EQ(HeadlessAudioDevice::FramesIn(1'000'000'000, 44100), 44100);
    // A year of nanoseconds would overflow a plain product by 48000.
    const std::int64_t year = 365LL * 24 * 3600 * 1'000'000'000LL;
    // The extra nanosecond is far less than a sample, so the floor must not move. The plain
    // product would be about 1.5e21, while 64 bits hold about 9.2e18.
    EXPECT_EQ(HeadlessAudioDevice::FramesIn(year + 1, 48000), 365LL * 24 * 3600 * 48000);
}

// Over ten minutes of frames the audio clock must equal floor(elapsed × rate) at every single
// frame, so it can neither drift nor jump. (Per-frame steps still vary by a frame either way:
// the virtual clock rounds each deadline to a whole nanosecond.)
TEST(AudioService, HeadlessClockFollowsVirtualTimeWithoutDrift) {
    for (int fps : {60, 120, 144}) {
        engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
        eng.SetTargetFrameRate(fps);
        AudioService& audio = eng.AddService<AudioService>();
        ASSERT_NE(dynamic_cast<HeadlessAudioDevice*>(audio.device()), nullptr);
        // The origin is taken once the service is there, so elapsed time and rendered samples both
        // count from zero.
        const std::int64_t origin = eng.clock().NowNanoseconds();
        const std::int64_t frames = 600LL * fps;
        std::int64_t previous = 0;
        for (std::int64_t i = 0; i < frames; ++i) {
            eng.Frame();
            const std::int64_t elapsed = eng.clock().NowNanoseconds() - origin;
            const std::int64_t rendered = audio.mixer().dspSamples();
            // rendered / rate <= elapsed < (rendered + 1) / rate, in integers.
            ASSERT_LE(rendered * 1'000'000'000LL, elapsed * 48000) << fps << " fps, frame " << i;
            ASSERT_GT((rendered + 1) * 1'000'000'000LL, elapsed * 48000) << fps << " fps, frame " << i;
            previous = rendered;
        }
        EXPECT_NEAR(static_cast<double>(previous), 600.0 * 48000, 1.0) << fps;
        EXPECT_EQ(AudioSettings::dspTime(), static_cast<double>(previous) / 48000.0);
        EXPECT_EQ(AudioSettings::outputSampleRate(), 48000);
    }
}

TEST(AudioService, PlaybackPositionAdvancesWithVirtualTime) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    eng.AddService<AudioService>();
    auto& go = eng.activeScene().CreateGameObject("Music");
    // Both clips last ten seconds at their own rates, so neither ends during the test.
    auto& at48 = go.AddComponent<engine::AudioSource>(audiotest::Constant(480000, 0.1f, 48000), false);
    auto& at44 = go.AddComponent<engine::AudioSource>(audiotest::Constant(441000, 0.1f, 44100), false);
    // These frames run before Play, so a position that counted from the start of the engine would
    // show up as too large.
    eng.RunFrames(5);
    at48.Play();
    at44.Play();
    eng.RunFrames(30);  // half a second at 60 fps
    EXPECT_EQ(at48.timeSamples(), 24000);
    EXPECT_EQ(at44.timeSamples(), 22050);
    EXPECT_DOUBLE_EQ(at48.time(), 0.5);
    EXPECT_DOUBLE_EQ(at44.time(), 0.5);
}

TEST(AudioService, ScheduledPlayLinesUpWithDspTime) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    eng.SetTargetFrameRate(144);
    auto& audio = eng.AddService<AudioService>();
    auto* device = dynamic_cast<HeadlessAudioDevice*>(audio.device());
    ASSERT_NE(device, nullptr);
    // One second of capture is more than the 37 frames of this test produce, about 0.26 s, so
    // nothing is dropped from its start.
    device->SetCaptureFrames(48000);
    auto& src = eng.activeScene().CreateGameObject("Beat").AddComponent<engine::AudioSource>(audiotest::Ramp(64), false);
    eng.RunFrames(7);
    // 0.1234 s is about 5923 samples, which does not fall on a frame boundary, so the start has to
    // be placed inside a rendered stretch.
    const double when = AudioSettings::dspTime() + 0.1234;
    src.PlayScheduled(when);
    EXPECT_TRUE(src.isPlaying());  // scheduled counts as playing
    eng.RunFrames(30);

    const std::int64_t expectedStart = std::llround(when * 48000);
    const auto captured = device->Captured();
    const std::int64_t base = device->capturedStartSample();
    // The capture is interleaved stereo, hence two values per frame. It must end exactly at the
    // mixer's clock for the indices below to hold.
    ASSERT_EQ(base + static_cast<std::int64_t>(captured.size() / 2), audio.mixer().dspSamples());
    for (std::int64_t s = base; s < audio.mixer().dspSamples(); ++s) {
        const std::int64_t k = s - expectedStart;
        // Silence is expected before the start and after the clip's 64 samples, so a start one
        // sample early or late fails.
        const float want = k >= 0 && k < 64 ? RampValue(k) : 0.0f;
        ASSERT_EQ(captured[static_cast<std::size_t>(2 * (s - base))], want) << "DSP sample " << s;
    }
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioService, CaptureKeepsTheNewestFramesInOrder) {
    engine::VirtualClock clock;
    engine::Mixer mixer;
    HeadlessAudioDevice device(clock, 100);
    ASSERT_TRUE(device.Start(mixer));
    device.SetCaptureFrames(250);
    engine::VoiceParams loop;
    loop.loop = true;
    mixer.Play(audiotest::Ramp(1000), loop);
    clock.Advance(20'000'000);  // 960 frames, in blocks of 100
    EXPECT_EQ(device.Pump(), 960);
    // No time has passed since the last pump, so there is nothing more to render.
    EXPECT_EQ(device.Pump(), 0);
    const auto cap = audiotest::Left(device.Captured());
    ASSERT_EQ(cap.size(), 250u);
    // 960 rendered less the 250 kept means that the oldest kept frame is number 710.
    EXPECT_EQ(device.capturedStartSample(), 710);
    for (std::size_t i = 0; i < cap.size(); ++i) ASSERT_EQ(cap[i], RampValue(710 + static_cast<std::int64_t>(i)));
    device.Stop();
    clock.Advance(20'000'000);
    // A stopped device renders nothing although the clock moved on, and the mixer's count stays
    // where it was.
    EXPECT_EQ(device.Pump(), 0);
    EXPECT_EQ(mixer.dspSamples(), 960);
}

// A device that refuses to start; its name must turn up in the logged warning.
class FailingDevice final : public engine::AudioDevice {
public:
    bool Start(engine::Mixer&) override { return false; }
    void Stop() override {}
    [[nodiscard]] bool isRunning() const override { return false; }
    [[nodiscard]] std::string_view name() const override { return "broken-card"; }
};

TEST(AudioService, SwappingDevicesKeepsTheMixerClock) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    EXPECT_EQ(AudioService::Find(), nullptr);
    // Without a service the DSP time reads 0.
    EXPECT_EQ(AudioSettings::dspTime(), 0.0);
    AudioService& audio = AudioService::Ensure();  // added on first use
    EXPECT_EQ(&AudioService::Ensure(), &audio);
    eng.RunFrames(6);
    EXPECT_EQ(audio.mixer().dspSamples(), 4800);

    engine::LogCapture log;
    EXPECT_FALSE(audio.SetDevice(std::make_unique<FailingDevice>()));
    EXPECT_TRUE(log.Contains("'broken-card' failed to start")) << log.Text();
    // After the failed swap there is no device at all: the earlier one does not come back.
    EXPECT_EQ(audio.device(), nullptr);
    eng.RunFrames(3);
    EXPECT_EQ(audio.mixer().dspSamples(), 4800);  // nothing pulls the mixer

    auto& backend = static_cast<engine::HeadlessBackend&>(eng.backend());
    // The new device reads the same virtual clock but counts from its own start. The three frames
    // without a device are not made up: 4800 grows by 3 * 800 only.
    ASSERT_TRUE(audio.SetDevice(std::make_unique<HeadlessAudioDevice>(backend.clock())));
    eng.RunFrames(3);
    EXPECT_EQ(audio.mixer().dspSamples(), 4800 + 2400);
}

}  // namespace
