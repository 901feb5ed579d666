#pragma once
// The engine's audio: one Mixer and the device that pulls it. Added to the engine like any
// service (or on first use by an AudioSource). Without a device of its own it uses the
// headless device on the engine clock, so in headless runs playback follows virtual time and
// on a machine without sound it still advances silently.
//
// Each frame, at BeginFrame, the device renders up to the current time (headless) and the
// mixer drops clip references of voices that ended on the audio thread.

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioService final : public EngineService {
public:
    /// Starts `device`, or the headless device on the current engine's clock when none is given
    /// or `device` fails to start.
    explicit AudioService(MixerSettings settings = {}, std::unique_ptr<AudioDevice> device = nullptr);
    ~AudioService() override;

    /// The current engine's audio service, or nullptr when it has none (or no engine runs).
    static AudioService* Find();
    /// The current engine's audio service, added with default settings if it has none.
    static AudioService& Ensure();

    [[nodiscard]] Mixer& mixer() { return *mixer_; }
    /// The mixer as a shared pointer, for holders that must notice when audio is gone.
    [[nodiscard]] const std::shared_ptr<Mixer>& sharedMixer() const { return mixer_; }
    /// The running device (nullptr only if starting it failed).
    [[nodiscard]] AudioDevice* device() { return device_.get(); }

    /// Stops the current device and starts `device` in its place; the mixer, its voices and its
    /// clock carry on. Returns whether the new device started (a failed one is dropped).
    bool SetDevice(std::unique_ptr<AudioDevice> device);

    void OnStage(FrameStage stage) override;
    void OnQuit() override;

private:
    std::shared_ptr<Mixer> mixer_;
    std::unique_ptr<AudioDevice> device_;
};

/// Static view of the audio clock and output format, for game code.
struct AudioSettings {
    /// The audio clock in seconds: samples handed to the output device, smoothed between its
    /// periods (Mixer::clockTime); 0 without an audio service.
    static double dspTime();
    /// Frames per second of the output; 0 without an audio service.
    static int outputSampleRate();
};

}  // namespace engine
