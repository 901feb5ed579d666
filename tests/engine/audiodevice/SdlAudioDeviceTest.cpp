#include "engine/audiodevice/SdlAudioDevice.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/audio/AudioService.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"

namespace {

// Sets SDL's audio driver for one test and puts the old value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = ::getenv("SDL_AUDIODRIVER")) old_ = old;
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_.empty())
            ::unsetenv("SDL_AUDIODRIVER");
        else
            ::setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }

private:
    std::string old_;
};

// SDL's dummy driver pulls like a sound card (from its own thread, a period at a time) but
// plays nothing, so the device's whole path runs on a machine without sound.
TEST(SdlAudioDevice, RunsOnTheDummyDriverWithASmallPeriodAndInstallsItsClock) {
    AudioDriver driver("dummy");
    engine::Mixer mixer;
    engine::SdlAudioDevice device;
    ASSERT_TRUE(device.Start(mixer));
    EXPECT_EQ(device.driver(), "dummy");
    EXPECT_EQ(device.periodFrames(), engine::SdlAudioDevice::kDefaultPeriodFrames);
    EXPECT_LE(device.outputLatency(), 0.010);
    ASSERT_NE(device.clock(), nullptr);

    // Up to 2 s for four periods (about 21 ms): the loop ends as soon as they are there, and a
    // busy two-core machine can keep SDL's thread waiting far longer than a period.
    double last = 0;
    for (int i = 0; i < 400 && device.clock()->periods() < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double now = mixer.clockSamples();
        EXPECT_GE(now, last);
        EXPECT_LE(now, static_cast<double>(mixer.dspSamples()));
        last = now;
    }
    EXPECT_GE(device.clock()->periods(), 4) << "SDL pulled the mixer from its thread";
    const int period = device.periodFrames();
    device.Stop();
    EXPECT_FALSE(device.isRunning());
    const std::int64_t rendered = mixer.dspSamples();
    EXPECT_EQ(rendered % period, 0) << "whole periods only";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(mixer.dspSamples(), rendered) << "nothing pulls after Stop";
    EXPECT_EQ(mixer.clockSamples(), static_cast<double>(rendered)) << "the clock is uninstalled";
}

// No usable driver: a clear message, then the silent device on the engine clock.
TEST(SdlAudioDevice, WithoutAnAudioDriverTheServiceFallsBackToTheSilentDevice) {
    AudioDriver driver("no-such-driver");
    engine::LogCapture log;
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    auto& audio = eng.AddService<engine::AudioService>(engine::MixerSettings{},
                                                       std::make_unique<engine::SdlAudioDevice>());
    EXPECT_NE(dynamic_cast<engine::HeadlessAudioDevice*>(audio.device()), nullptr);
    EXPECT_TRUE(log.Contains("audio output: no audio driver could be started")) << log.Text();
    eng.SetTargetFrameRate(50);
    eng.RunFrames(50);
    EXPECT_NEAR(engine::AudioSettings::dspTime(), 1.0, 0.021) << "the audio clock still runs";
}

}  // namespace
