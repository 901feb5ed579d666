#pragma once
// A device without sound output that renders on the game thread, driven by a clock: at each
// frame it renders exactly the frames between its last rendered time and the clock's current
// time, so the mixer's clock follows the engine clock with no drift. After t nanoseconds of
// clock time since Start it has rendered exactly floor(t × rate / 1e9) frames, whatever the
// frame rate. With the headless backend's virtual clock this makes playback positions advance
// with virtual time; with a real clock it is a silent stand-in for a missing sound card.
//
// It can keep the most recent output in a capture ring for tests and tools (off by default).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Clock.h"

namespace engine {

class HeadlessAudioDevice final : public AudioDevice {
public:
    /// `clock` must outlive the device. Frames are rendered in blocks of at most `blockFrames`.
    explicit HeadlessAudioDevice(const Clock& clock, std::size_t blockFrames = 1024);
    ~HeadlessAudioDevice() override;

    bool Start(Mixer& mixer) override;
    void Stop() override;
    [[nodiscard]] bool isRunning() const override { return mixer_ != nullptr; }
    void OnBeginFrame() override { Pump(); }
    [[nodiscard]] std::string_view name() const override { return "headless"; }

    /// Renders up to the clock's current time; returns the frames rendered by this call.
    std::int64_t Pump();
    /// Frames rendered since Start.
    [[nodiscard]] std::int64_t framesRendered() const { return framesRendered_; }

    /// Keeps the last `frames` frames of output (0 turns capture off and frees the ring).
    void SetCaptureFrames(std::size_t frames);
    /// The captured frames, oldest first, interleaved stereo.
    [[nodiscard]] std::vector<float> Captured() const;
    /// The mixer DSP sample of the first frame Captured() returns.
    [[nodiscard]] std::int64_t capturedStartSample() const;

    /// floor(nanoseconds × rate / 1e9) for non-negative nanoseconds, without overflow.
    [[nodiscard]] static std::int64_t FramesIn(std::int64_t nanoseconds, int rate);

private:
    void Capture(const float* block, std::size_t frames);

    const Clock& clock_;
    Mixer* mixer_ = nullptr;
    std::vector<float> block_;
    std::int64_t originNs_ = 0;
    std::int64_t framesRendered_ = 0;

    std::vector<float> ring_;     // capacity × 2 floats
    std::size_t ringFrames_ = 0;  // capacity in frames
    std::size_t ringWrite_ = 0;   // next frame to write
    std::size_t ringFill_ = 0;    // frames held
    std::int64_t captureEnd_ = 0;  // DSP sample after the newest captured frame
};

}  // namespace engine
