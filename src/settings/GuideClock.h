#pragma once
// The guided calibration's time line, read on the audio clock: nanoseconds since the first
// guide sound starts, 0 before that.
//
// Begin() puts the first guide sound at the next frame the mixer will render and the origin of
// the reading at that frame. The reading is the audio clock that play follows (the samples the
// device has taken, smoothed between its periods), so what lies beyond it (the device's own
// buffer, a sound server, headphones) is part of what the calibration measures, and the offset
// it finds makes up for it in play. In headless runs the audio clock follows the engine's
// virtual clock sample by sample, so the reading is the virtual time since Begin to within one
// sample: runs on a fixed frame rate reproduce to the millisecond.

#include <cstdint>

#include "engine/core/Clock.h"

class GuideClock final : public engine::Clock {
public:
    /// Starts the time line; returns the audio-clock time (seconds) at which to start the first
    /// guide sound (later ones follow at whole multiples of their spacing).
    double Begin();
    /// The audio clock in seconds (0 without an audio service).
    [[nodiscard]] static double AudioNow();

    [[nodiscard]] std::int64_t NowNanoseconds() const override;

private:
    double originSeconds_ = 0;
};
