#pragma once
// Decoded sound: interleaved float PCM, mono or stereo, at the sample rate it was recorded in.
// A clip's length, format and every sample already decoded never change, so the mixer reads it
// on the audio thread without a lock; voices hold it by shared pointer, which keeps the samples
// alive while they play.
//
// Long sounds load in the background (Progressive): the clip is returned once its first second
// is decoded, and a thread of its own decodes the rest in order, publishing how many frames are
// ready (loadedFrames). The mixer never reads past that count; a voice that gets ahead of the
// decoder hears silence but keeps its position, so the music's timing is never disturbed.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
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

/// Writes the next frames of a sound into `out` (frames × channels floats, in order) and returns
/// how many it wrote. Fewer than asked means the end of the sound; a non-empty `error` then
/// says why it ended early.
using ClipProducer = std::function<std::int64_t(std::span<float> out, std::string& error)>;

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

    /// A clip of `frames` frames filled by `produce`. The first `syncSeconds` of sound (all of it
    /// when it is no longer than twice that) are decoded before this returns; the rest on a
    /// background thread owned by the clip, which its destructor stops. Fails (null, `error` set)
    /// when the format is unsupported or nothing at all can be produced. A sound that ends early
    /// or fails midway is logged and the frames it did not produce stay silent.
    static ClipPtr Progressive(std::string name, int channels, int sampleRate, std::int64_t frames,
                               ClipProducer produce, std::string& error, double syncSeconds = 1.0);

    AudioClip(Key, std::string name, int channels, int sampleRate, std::vector<float> samples);
    AudioClip(Key, std::string name, int channels, int sampleRate, std::int64_t frames);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    /// 1 (mono) or 2 (stereo, left first).
    [[nodiscard]] int channels() const { return channels_; }
    /// Frames per second of the clip's own data.
    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    /// Length in frames (samples per channel) at the clip's own rate.
    [[nodiscard]] std::int64_t lengthSamples() const { return frames_; }
    /// Length in seconds: lengthSamples / sampleRate.
    [[nodiscard]] double length() const { return static_cast<double>(frames_) / sampleRate_; }
    /// The interleaved samples, lengthSamples × channels floats. Waits for a clip still loading
    /// in the background to finish, so it is for tools and tests, not for the audio thread.
    [[nodiscard]] std::span<const float> data() const;
    /// Frames decoded so far (from the start); lengthSamples once loading has finished.
    [[nodiscard]] std::int64_t loadedFrames() const { return loaded_.load(std::memory_order_acquire); }
    [[nodiscard]] bool isLoaded() const { return loadedFrames() == frames_; }
    /// Waits until every frame is decoded.
    void WaitUntilLoaded() const;
    /// The first sample, without waiting: only the first loadedFrames() frames may be read.
    [[nodiscard]] const float* samplesUnchecked() const { return samples_; }

private:
    void Publish(std::int64_t frames);
    void RunProducer(ClipProducer produce, std::int64_t from);

    std::string name_;
    int channels_;
    int sampleRate_;
    std::int64_t frames_;
    std::vector<float> owned_;                 // clips made from samples
    std::unique_ptr<float[]> progressive_;     // clips decoded in place, never zero-filled up front
    float* samples_ = nullptr;                 // whichever of the two holds the samples
    std::atomic<std::int64_t> loaded_{0};
    std::atomic<bool> stop_{false};
    mutable std::mutex loadMutex_;             // with loadedCv_: waiting for the end of loading
    mutable std::condition_variable loadedCv_;
    std::thread loader_;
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
