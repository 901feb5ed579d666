#pragma once
// The engine's mixer on the SDL2 audio device: 32-bit float stereo at the mixer's rate, pulled
// by SDL's audio thread in small periods (256 frames, 5.3 ms at 48 kHz, by default; never more
// than 10 ms). SDL converts to whatever the hardware wants.
//
// The audio clock: each period is noted by a DeviceClock, which the device installs in the
// mixer while it runs, so AudioSettings::dspTime and source positions follow the samples
// actually handed to the device, smoothed between periods and never going back.
//
// Start fails (logged with SDL's reason) when there is no audio device or driver; the audio
// service then falls back to the silent device on the engine clock (see AudioService).
//
//   RuntimeOptions o;
//   o.audioDevice = std::make_unique<SdlAudioDevice>();

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/DeviceClock.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
public:
    static constexpr int kDefaultPeriodFrames = 256;
    static constexpr double kMaxPeriodSeconds = 0.010;

    /// `periodFrames` is clamped to 32 .. 10 ms at the mixer's rate.
    explicit SdlAudioDevice(int periodFrames = kDefaultPeriodFrames);
    ~SdlAudioDevice() override;

    bool Start(Mixer& mixer) override;
    void Stop() override;
    [[nodiscard]] bool isRunning() const override { return device_ != 0; }
    /// One period: the time between a frame being rendered and SDL taking it.
    [[nodiscard]] double outputLatency() const override;
    [[nodiscard]] std::string_view name() const override { return "sdl"; }

    /// Frames per period as opened (0 before Start).
    [[nodiscard]] int periodFrames() const { return openedFrames_; }
    /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...); empty when stopped.
    [[nodiscard]] const std::string& driver() const { return driver_; }
    /// The device's clock (null when stopped).
    [[nodiscard]] const DeviceClock* clock() const { return clock_.get(); }

private:
    static void Callback(void* self, std::uint8_t* stream, int length);

    int requestedFrames_;
    int openedFrames_ = 0;
    int openedRate_ = 0;
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
    Mixer* mixer_ = nullptr;
    std::unique_ptr<DeviceClock> clock_;
    std::string driver_;
};

}  // namespace engine
