#pragma once
// Decoded sound: interleaved float PCM, mono or stereo, at the sample rate it was recorded in.
// A clip never changes after it is made, so the mixer reads it on the audio thread without a
// lock; voices hold it by shared pointer, which keeps the samples alive while they play.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;
using ClipPtr = std::shared_ptr<const AudioClip>;

/// Outcome of decoding: a clip, or a message naming the input and the problem.
struct ClipLoadResult {
    ClipPtr clip;       ///< null on failure
    std::string error;  ///< empty on success

    [[nodiscard]] bool ok() const { return clip != nullptr; }
    explicit operator bool() const { return ok(); }
    static ClipLoadResult Fail(std::string message) { return {nullptr, std::move(message)}; }
};

class AudioClip {
    // Only FromSamples can make a Key, so every clip passes its checks; the constructor is
    // public only so that make_shared can call it.
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr int kMinSampleRate = 1000;
    static constexpr int kMaxSampleRate = 768000;

    /// A clip holding a copy of `interleaved` (frames × channels floats). Null, with the reason
    /// logged, when channels is not 1 or 2, the rate is outside [kMinSampleRate, kMaxSampleRate]
    /// or the sample count is not a whole number of frames. Non-finite samples become silence
    /// (logged once per clip) so they cannot poison the mix.
    static ClipPtr FromSamples(std::string name, int channels, int sampleRate, std::span<const float> interleaved);
    /// As above, taking ownership of the buffer (no copy).
    static ClipPtr FromSamples(std::string name, int channels, int sampleRate, std::vector<float>&& interleaved);

    AudioClip(Key, std::string name, int channels, int sampleRate, std::vector<float> samples);

    [[nodiscard]] const std::string& name() const { return name_; }
    /// 1 (mono) or 2 (stereo, left first).
    [[nodiscard]] int channels() const { return channels_; }
    /// Frames per second of the clip's own data.
    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    /// Length in frames (samples per channel) at the clip's own rate.
    [[nodiscard]] std::int64_t lengthSamples() const { return frames_; }
    /// Length in seconds: lengthSamples / sampleRate.
    [[nodiscard]] double length() const { return static_cast<double>(frames_) / sampleRate_; }
    /// The interleaved samples, lengthSamples × channels floats.
    [[nodiscard]] std::span<const float> data() const { return samples_; }

private:
    std::string name_;
    int channels_;
    int sampleRate_;
    std::int64_t frames_;
    std::vector<float> samples_;
};

/// Sample formats the in-code WAV writer produces.
enum class WavFormat { Pcm16, Float32 };

/// Decodes a RIFF/WAVE file held in memory: PCM 16-bit, PCM 24-bit or IEEE float 32-bit, mono
/// or stereo (WAVE_FORMAT_EXTENSIBLE headers of those formats too). Fails with a message naming
/// `name` and the problem (truncated header, unsupported format or channel count, missing
/// chunk). A data chunk shorter than it declares is read up to its last whole frame, with a
/// warning, because interrupted recordings are common and still useful.
ClipLoadResult LoadWav(std::span<const std::uint8_t> bytes, std::string_view name = "wav");

/// Encodes a clip as a canonical 44-byte-header WAV file. PCM16 rounds to the nearest step and
/// clamps to [-1, 1); a value k/32768 survives a round trip exactly.
std::vector<std::uint8_t> EncodeWav(const AudioClip& clip, WavFormat format = WavFormat::Float32);

}  // namespace engine
