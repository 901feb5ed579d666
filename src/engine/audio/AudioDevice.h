#pragma once
// Where the mixed sound goes. A device pulls frames from the mixer: a hardware device from its
// own audio thread, the headless device on the game thread in step with the engine clock.

#include <cstdint>
#include <string_view>

namespace engine {

class Mixer;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// Begins pulling from `mixer`, which must outlive the device's running period (Stop).
    /// Returns false, with the reason logged, when the device cannot start.
    virtual bool Start(Mixer& mixer) = 0;
    /// Stops pulling; once it returns, the device no longer touches the mixer. Idempotent.
    virtual void Stop() = 0;
    [[nodiscard]] virtual bool isRunning() const = 0;
    /// Called on the game thread at the start of every frame (the BeginFrame stage).
    virtual void OnBeginFrame() {}
    /// Seconds between a frame being rendered and it being heard, as far as the device knows.
    [[nodiscard]] virtual double outputLatency() const { return 0.0; }
    [[nodiscard]] virtual std::string_view name() const = 0;
};

}  // namespace engine
