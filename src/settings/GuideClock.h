#pragma once
// The guided calibration's time line, read on the audio clock: nanoseconds since the first
// guide sound is heard, 0 before that.
//
// Begin() fixes the first guide sound at the next frame the mixer will render, and the origin
// of the reading at that frame plus the output device's latency, so a reading of 1000 ms is
// the moment the first sound's beat (1000 ms into it) leaves the device, not the moment the
// game asked for it. In headless runs the audio clock follows the engine's virtual clock
// sample by sample and the latency is 0, so the reading is the virtual time since Begin to
// within one sample: runs on a fixed frame rate reproduce to the millisecond.

#include <cstdint>

#include "engine/core/Clock.h"

class GuideClock final : public engine::Clock {
public:
    /// Starts the time line now; returns the audio-clock time (seconds) at which to start the
    /// first guide sound (later ones follow at whole multiples of their spacing).
    double Begin();
    /// The audio clock in seconds (0 without an audio service).
    [[nodiscard]] static double AudioNow();

    [[nodiscard]] std::int64_t NowNanoseconds() const override;

private:
    double originSeconds_ = 0;
};
