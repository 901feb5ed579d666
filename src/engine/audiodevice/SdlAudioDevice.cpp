/*
 * Runs a Mixer on an SDL output device. Start opens the device paused, hands the mixer a
 * DeviceClock and then unpauses; from there SDL calls Callback, which renders through that clock
 * into SDL's buffer. The mixer and clock pointers are shared with the callback, so the mixer must
 * stay alive until Stop, which the destructor also calls.
 */
#include "engine/audiodevice/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

SdlAudioDevice::SdlAudioDevice(int periodFrames) : requestedFrames_(periodFrames) {}

SdlAudioDevice::~SdlAudioDevice() { Stop(); }

bool SdlAudioDevice::Start(Mixer& mixer) {
    Stop();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio output: no audio driver could be started (") + SDL_GetError() +
                     "); playing without sound");
        return false;
    }
    subsystem_ = true;
    const int rate = mixer.sampleRate();
    // At 48000 Hz this is 480 frames, so the default request of 256 passes unchanged while 1024
    // would be cut to 480.
    const int most = static_cast<int>(rate * kMaxPeriodSeconds);
    const int frames = std::clamp(requestedFrames_, 32, most);

    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = static_cast<Uint16>(frames);
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Callback reads both mixer_ and clock_ without null checks, so they are set before a device
    // exists. The clock starts from the mixer's current sample count.
    mixer_ = &mixer;
    clock_ = std::make_unique<DeviceClock>(rate);
    clock_->Reset(mixer.dspSamples());
    // No changes allowed: SDL converts rate and format itself, and keeps our period.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Warning(std::string("audio output: no audio device could be opened (") + SDL_GetError() +
                     "); playing without sound");
        Stop();
        return false;
    }
    openedFrames_ = have.samples;
    openedRate_ = have.freq;
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
    mixer.SetClock(clock_.get());
    SDL_PauseAudioDevice(device_, 0);
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.1f", outputLatency() * 1000.0);
    Log::Info("audio output: " + driver_ + " at " + std::to_string(openedRate_) + " Hz, " +
              std::to_string(openedFrames_) + "-frame periods (" + ms + " ms)");
    return true;
}

void SdlAudioDevice::Stop() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback to return
        device_ = 0;
    }
    // The mixer holds a raw pointer to the clock, so it must let go before the clock is destroyed.
    if (mixer_) mixer_->SetClock(nullptr);
    mixer_ = nullptr;
    clock_.reset();
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    // openedRate_ keeps its old value, but zero frames is enough to make outputLatency return 0.
    openedFrames_ = 0;
    driver_.clear();
}

double SdlAudioDevice::outputLatency() const {
    return openedRate_ > 0 ? static_cast<double>(openedFrames_) / openedRate_ : 0.0;
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int length) {
    auto& device = *static_cast<SdlAudioDevice*>(self);
    constexpr int kFrameBytes = static_cast<int>(sizeof(float)) * Mixer::kChannels;
    const int frames = length / kFrameBytes;
    if (frames > 0) device.clock_->Render(*device.mixer_, reinterpret_cast<float*>(stream), static_cast<std::size_t>(frames));
    // Bytes beyond the last whole frame are zeroed, which is silence for float samples.
    if (length > frames * kFrameBytes) std::memset(stream + frames * kFrameBytes, 0, static_cast<std::size_t>(length - frames * kFrameBytes));
}

}  // namespace engine
