#include "engine/audio/AudioService.h"

#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

AudioService::AudioService(MixerSettings settings, std::unique_ptr<AudioDevice> device)
    : mixer_(std::make_shared<Mixer>(settings)) {
    // A device that cannot start (no sound card, no audio server) leaves the game silent but
    // running: the headless device keeps the audio clock moving with the engine clock.
    if (device && SetDevice(std::move(device))) return;
    if (!Engine::HasCurrent()) {
        Log::Error("AudioService: no engine is running, so there is no clock to drive audio; no device started");
        return;
    }
    Engine& engine = Engine::Current();
    if (!engine.backend().isHeadless())
        Log::Info("AudioService: no audio output device; sound is off and the audio clock runs silently in real time");
    SetDevice(std::make_unique<HeadlessAudioDevice>(engine.clock()));
}

AudioService::~AudioService() {
    // The device may be calling Render from its thread; it must stop before the mixer goes.
    if (device_) device_->Stop();
    device_.reset();
    mixer_->StopAll();
}

AudioService* AudioService::Find() {
    return Engine::HasCurrent() ? Engine::Current().GetService<AudioService>() : nullptr;
}

AudioService& AudioService::Ensure() {
    if (AudioService* s = Find()) return *s;
    return Engine::Current().AddService<AudioService>();
}

bool AudioService::SetDevice(std::unique_ptr<AudioDevice> device) {
    if (device_) device_->Stop();
    device_.reset();
    if (!device) return false;
    if (!device->Start(*mixer_)) {
        Log::Error("AudioService: audio device '" + std::string(device->name()) + "' failed to start");
        return false;
    }
    device_ = std::move(device);
    return true;
}

void AudioService::OnStage(FrameStage stage) {
    if (stage != FrameStage::BeginFrame) return;
    if (device_) device_->OnBeginFrame();
    mixer_->ReleaseFinished();
}

void AudioService::OnQuit() {
    if (device_) device_->Stop();
    mixer_->StopAll();
}

double AudioSettings::dspTime() {
    AudioService* s = AudioService::Find();
    return s ? s->mixer().clockTime() : 0.0;
}

int AudioSettings::outputSampleRate() {
    AudioService* s = AudioService::Find();
    return s ? s->mixer().sampleRate() : 0;
}

}  // namespace engine
