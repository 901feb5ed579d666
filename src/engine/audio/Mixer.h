#pragma once
// The sample-accurate software mixer shared by every audio device. It renders 32-bit float
// stereo at a fixed rate chosen at construction (48000 Hz unless told otherwise) from a fixed
// pool of voices, each playing one clip.
//
// Time. The mixer's clock is the number of frames it has rendered: dspSamples(). A voice
// scheduled to start at DSP sample S begins exactly at output frame S, even inside a block;
// one scheduled at or before the next frame to be rendered begins with that frame. dspTime()
// is dspSamples() / sampleRate(), so it always agrees with the samples handed out.
//
// Resampling. A clip at another rate is read at clipRate/outputRate frames per output frame
// with linear interpolation between neighbouring frames. The read position is kept as an exact
// fraction (a frame index plus a remainder in 1/outputRate units), so it never drifts: after n
// output frames a voice has advanced exactly n × clipRate / outputRate clip frames. At equal
// rates samples are copied unchanged (times the gain).
//
// Threads. Every member may be called from any thread; Render is meant for one audio thread
// at a time. All voice state sits behind one mutex. Calls that change voices hold it for a
// constant amount of work, and never allocate or free memory while holding it: a clip
// reference a voice drops is moved out and released after unlocking, on the caller's thread.
// Render holds the mutex for one block and never allocates, frees or logs. A voice that ends
// inside Render frees its slot but keeps its clip reference until the next game-thread call
// (ReleaseFinished, Play or Stop) drops it, so the audio thread never runs a clip's destructor.
// dspSamples() is an atomic read and takes no lock.
// A game-thread call therefore waits at most one block's mix (about 10 µs for 64 voices at
// 480 frames; see bench/audio). The mutex is not fair: a device calls Render once per period
// and must not call it back to back in a tight loop, or waiting callers can starve.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class DeviceClock;

/// Refers to one voice; stale once the voice ends or is stopped (its slot's generation moves on).
struct VoiceId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  ///< 0 never names a voice

    [[nodiscard]] bool valid() const { return generation != 0; }
    bool operator==(const VoiceId&) const = default;
};

struct MixerSettings {
    int sampleRate = 48000;  ///< output frames per second; 8000..384000
    int maxVoices = 256;     ///< voices that can play at once; Play fails beyond this
};

/// How a voice starts.
struct VoiceParams {
    /// Sentinel start: the next frame rendered after the call.
    static constexpr std::int64_t kStartNow = std::numeric_limits<std::int64_t>::min();

    float volume = 1.0f;                   ///< linear gain; negative or NaN means 0
    bool loop = false;                     ///< wrap to frame 0 at the end instead of ending
    bool paused = false;                   ///< created paused (Resume starts it)
    std::int64_t startSample = kStartNow;  ///< DSP sample of the first output frame
    std::int64_t startFrame = 0;           ///< clip frame to begin at (clamped to the clip)
};

/// A snapshot of a voice, taken under the mixer's lock.
struct VoiceStatus {
    bool paused = false;
    bool started = false;          ///< its start sample has been rendered
    bool loop = false;
    float volume = 0;
    std::int64_t startSample = 0;  ///< the scheduled start (kStartNow for "as soon as possible")
    std::int64_t frame = 0;        ///< whole clip frames read so far
    double position = 0;           ///< exact read position in clip frames (frame + fraction)
};

class Mixer {
public:
    static constexpr int kChannels = 2;
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 384000;

    /// Out-of-range settings are logged and replaced by the defaults.
    explicit Mixer(MixerSettings settings = {});
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    [[nodiscard]] int maxVoices() const { return static_cast<int>(voices_.size()); }

    /// Frames rendered so far: the audio clock in samples.
    [[nodiscard]] std::int64_t dspSamples() const { return rendered_.load(std::memory_order_acquire); }
    /// dspSamples() / sampleRate(), in seconds.
    [[nodiscard]] double dspTime() const { return static_cast<double>(dspSamples()) / sampleRate_; }
    /// The audio clock in DSP samples: the installed device clock's smoothed reading (never
    /// above dspSamples()), or dspSamples() without one. Monotonic while one device runs.
    [[nodiscard]] double clockSamples() const;
    /// clockSamples() / sampleRate(), in seconds: what AudioSettings::dspTime reports.
    [[nodiscard]] double clockTime() const { return clockSamples() / sampleRate_; }
    /// Installs the clock of the device that pulls this mixer (nullptr removes it). The clock
    /// must stay alive while installed; call from the thread that reads the clock.
    void SetClock(const DeviceClock* clock);
    /// The DSP sample nearest to `seconds` on the audio clock.
    [[nodiscard]] std::int64_t SecondsToSamples(double seconds) const;

    /// Mixes `frames` stereo frames of every playing voice into `out` (frames × 2 floats,
    /// overwritten), applies the master volume, clamps to [-1, 1] and advances the clock by
    /// exactly `frames`. No allocation, no logging.
    void Render(float* out, std::size_t frames);

    /// Starts a voice; invalid (with a warning) for a null clip or when every voice is busy.
    VoiceId Play(ClipPtr clip, const VoiceParams& params = {});
    /// Ends a voice at once; false when it had already ended.
    bool Stop(VoiceId id);
    /// Ends every voice.
    void StopAll();
    /// Holds a voice at its position; a paused voice renders nothing.
    bool Pause(VoiceId id);
    /// Continues a paused voice from the next rendered frame (or at its schedule, if not yet due).
    bool Resume(VoiceId id);
    bool SetVolume(VoiceId id, float volume);
    bool SetLoop(VoiceId id, bool loop);
    /// Moves the read position to clip frame `frame` (clamped to [0, length]); a voice not yet
    /// started will begin there.
    bool Seek(VoiceId id, std::int64_t frame);
    /// Moves a voice's start to DSP sample `startSample`; false once it has started.
    bool Reschedule(VoiceId id, std::int64_t startSample);

    /// Whether the voice still exists (playing, paused or scheduled).
    [[nodiscard]] bool IsActive(VoiceId id) const;
    [[nodiscard]] std::optional<VoiceStatus> Status(VoiceId id) const;
    /// The voice's read position in clip frames as of DSP sample `atSample` (normally
    /// clockSamples()): the rendered position moved back by what was rendered after that
    /// sample, but never to before the voice last started, resumed or was moved (a paused or
    /// not yet started voice reports its position as it stands). Wraps back across the loop
    /// point of a looping voice. nullopt for a voice that has ended.
    [[nodiscard]] std::optional<double> PositionAt(VoiceId id, double atSample) const;
    [[nodiscard]] int activeVoices() const;

    /// Gain applied to the sum of all voices before clamping; negative or NaN means 0.
    void SetMasterVolume(float volume);
    [[nodiscard]] float masterVolume() const;

    /// Drops the clip references of voices that ended inside Render. Call from a thread that
    /// may free memory (the audio service does so every frame).
    void ReleaseFinished();

private:
    enum class SlotState : std::uint8_t { Free, Active };

    struct Voice {
        ClipPtr clip;  // may outlive the voice in a Free slot until released off the audio thread
        const float* data = nullptr;
        std::int64_t frames = 0;
        std::uint32_t clipRate = 0;
        std::uint32_t stepWhole = 0;  // clipRate / outputRate
        std::uint32_t stepRem = 0;    // clipRate % outputRate
        int channels = 1;
        std::int64_t frame = 0;  // read position: frame + rem / outputRate
        std::uint32_t rem = 0;
        std::int64_t startSample = VoiceParams::kStartNow;
        std::int64_t anchor = 0;  // DSP sample since which it has advanced without a pause or seek
        float volume = 1;
        std::uint32_t generation = 1;
        std::uint32_t activeIndex = 0;  // where the slot sits in active_
        SlotState state = SlotState::Free;
        bool loop = false;
        bool paused = false;
        bool started = false;
        bool loading = false;  // the clip is still decoding: reads are checked against its progress
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void FreeSlot(std::uint32_t slot);  // needs the lock; keeps the clip reference
    // Mixes `count` frames of `v` into `out`; returns true when a non-looping voice reached its end.
    bool MixVoice(Voice& v, float* out, std::size_t count) const;
    bool MixSameRate(Voice& v, float* out, std::size_t count) const;
    bool MixResampled(Voice& v, float* out, std::size_t count) const;

    int sampleRate_;
    float invSampleRate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;            // fixed size, never reallocated after construction
    std::vector<std::uint32_t> active_;    // slots in use, in no particular order
    std::vector<std::uint32_t> freeList_;  // slots free for reuse
    std::atomic<std::int64_t> rendered_{0};
    std::mutex releaseMutex_;             // guards releaseBuffer_
    std::vector<ClipPtr> releaseBuffer_;  // clip references being dropped by ReleaseFinished
    std::atomic<int> finishedWithClip_{0};  // slots freed in Render that still hold a clip
    float master_ = 1.0f;
    std::atomic<const DeviceClock*> clock_{nullptr};
};

}  // namespace engine
