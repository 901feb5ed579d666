/*
 * Renders the mixer on demand up to a clock's current time and throws the sound away, or keeps its
 * tail in a ring. Start fixes the time origin, and each Pump compares the frames due since then
 * with those already rendered and makes up the difference in blocks.
 */
#include "engine/audio/HeadlessAudioDevice.h"

#include <algorithm>

#include "engine/audio/Mixer.h"

namespace engine {

HeadlessAudioDevice::HeadlessAudioDevice(const Clock& clock, std::size_t blockFrames)
    : clock_(clock), block_(std::max<std::size_t>(blockFrames, 1) * Mixer::kChannels) {}

HeadlessAudioDevice::~HeadlessAudioDevice() { Stop(); }

// Only the part below one second is truncated. At 44100 Hz, 1.5 s gives 44100 + 22050 = 66150.
std::int64_t HeadlessAudioDevice::FramesIn(std::int64_t nanoseconds, int rate) {
    if (nanoseconds <= 0) return 0;
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    // Split whole seconds off so the product stays far inside 64 bits for any run length.
    return nanoseconds / kNsPerSecond * rate + nanoseconds % kNsPerSecond * rate / kNsPerSecond;
}

bool HeadlessAudioDevice::Start(Mixer& mixer) {
    Stop();
    mixer_ = &mixer;
    // Time before Start is not owed: the device renders from this moment on.
    originNs_ = clock_.NowNanoseconds();
    framesRendered_ = 0;
    return true;
}

void HeadlessAudioDevice::Stop() { mixer_ = nullptr; }

std::int64_t HeadlessAudioDevice::Pump() {
    if (!mixer_) return 0;
    // Counting from the origin keeps truncation from adding up: at 44100 Hz, ten 1 ms steps yield
    // 441 frames in total, not 10 × 44.
    const std::int64_t due = FramesIn(clock_.NowNanoseconds() - originNs_, mixer_->sampleRate());
    const std::int64_t todo = due - framesRendered_;
    const std::size_t blockFrames = block_.size() / Mixer::kChannels;
    for (std::int64_t left = todo; left > 0;) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(blockFrames)));
        mixer_->Render(block_.data(), n);
        if (ringFrames_ > 0) {
            captureEnd_ = mixer_->dspSamples();
            Capture(block_.data(), n);
        }
        left -= static_cast<std::int64_t>(n);
    }
    // If the clock went back, the count stays, so no stretch of time is rendered twice.
    if (todo > 0) framesRendered_ = due;
    return std::max<std::int64_t>(todo, 0);
}

void HeadlessAudioDevice::SetCaptureFrames(std::size_t frames) {
    ringFrames_ = frames;
    ring_.assign(frames * Mixer::kChannels, 0.0f);
    if (frames == 0) ring_.shrink_to_fit();
    ringWrite_ = 0;
    ringFill_ = 0;
}

void HeadlessAudioDevice::Capture(const float* block, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        ring_[ringWrite_ * 2] = block[i * 2];
        ring_[ringWrite_ * 2 + 1] = block[i * 2 + 1];
        ringWrite_ = (ringWrite_ + 1) % ringFrames_;
    }
    ringFill_ = std::min(ringFill_ + frames, ringFrames_);
}

std::vector<float> HeadlessAudioDevice::Captured() const {
    std::vector<float> out;
    out.reserve(ringFill_ * Mixer::kChannels);
    // Steps back from the write position to the oldest frame: capacity 4, write 2 and fill 2 give
    // 0. The max avoids a modulo by zero while capture is off.
    const std::size_t first = (ringWrite_ + ringFrames_ - ringFill_) % std::max<std::size_t>(ringFrames_, 1);
    for (std::size_t i = 0; i < ringFill_; ++i) {
        const std::size_t f = (first + i) % ringFrames_;
        out.push_back(ring_[f * 2]);
        out.push_back(ring_[f * 2 + 1]);
    }
    return out;
}

std::int64_t HeadlessAudioDevice::capturedStartSample() const {
    return captureEnd_ - static_cast<std::int64_t>(ringFill_);
}

}  // namespace engine
