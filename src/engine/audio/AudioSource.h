#pragma once
// A component that plays clips through the engine's mixer: one main voice (Play, PlayScheduled,
// PlayDelayed; seekable, pausable) plus any number of overlapping one-shots (PlayOneShot).
//
// Decisions, so game code can rely on them:
//  - playOnAwake defaults to true: the clip plays each time the source becomes active and
//    enabled (OnEnable). A source added outside a scene build runs OnEnable before a clip set
//    afterwards, so pass the clip to the constructor (AddComponent<AudioSource>(clip)) or call
//    Play() yourself.
//  - Disabling the source or deactivating its object stops it (main voice and one-shots) and
//    rewinds to 0; enabling it again does not resume, it plays anew if playOnAwake is set.
//    Destroying the source or its object stops every voice it started.
//  - Stop, Pause and UnPause act on the main voice and on this source's one-shots alike.
//  - Play restarts the main voice from the position set with time/timeSamples while stopped
//    (0 by default), even when it is already playing or paused.
//  - isPlaying is true while the main voice exists and is not paused, including while a
//    scheduled start is still ahead. It turns false when a non-looping clip has played out,
//    and time then reads 0 again.
//  - Setting a new clip stops the main voice; one-shots keep playing.
//  - volume (0..1) and mute apply at once to the main voice and the one-shots (a one-shot
//    plays at volume × its volumeScale). A muted source keeps its position advancing.
//  - Play calls on a disabled source or without a clip are logged and ignored.

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(ClipPtr clip, bool playOnAwake = true) : clip_(std::move(clip)), playOnAwake_(playOnAwake) {}
    ~AudioSource() override;

    [[nodiscard]] const ClipPtr& clip() const { return clip_; }
    void SetClip(ClipPtr clip);
    [[nodiscard]] float volume() const { return volume_; }
    /// Clamped to [0, 1]; NaN is ignored with a warning.
    void SetVolume(float volume);
    [[nodiscard]] bool loop() const { return loop_; }
    void SetLoop(bool loop);
    [[nodiscard]] bool mute() const { return mute_; }
    void SetMute(bool mute);
    [[nodiscard]] bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool value) { playOnAwake_ = value; }

    /// Starts the clip with the next rendered frame.
    void Play();
    /// Starts the clip exactly when the audio clock (AudioSettings::dspTime) reaches
    /// `dspTime` seconds, rounded to the nearest frame; a time already past starts at once.
    void PlayScheduled(double dspTime);
    /// Starts the clip `seconds` of audio time after the current audio clock.
    void PlayDelayed(float seconds);
    void Pause();
    void UnPause();
    void Stop();

    [[nodiscard]] bool isPlaying() const;
    /// Playback position in seconds of the clip at the audio clock (AudioSettings::dspTime); 0
    /// without a clip.
    [[nodiscard]] double time() const;
    /// Seeks (while playing or paused) or sets where the next Play starts (while stopped).
    void SetTime(double seconds);
    /// Playback position in frames of the clip's own sample rate.
    [[nodiscard]] std::int64_t timeSamples() const;
    /// As SetTime; out-of-range positions are clamped to [0, clip length] with a warning.
    void SetTimeSamples(std::int64_t samples);

    /// Plays `clip` once, overlapping whatever this source plays, at volume × volumeScale.
    void PlayOneShot(ClipPtr clip, float volumeScale = 1.0f);
    /// One-shot voices of this source still sounding.
    [[nodiscard]] int oneShotCount() const;

    /// Plays `clip` once, independent of any source; it keeps playing across scene loads.
    /// The position is accepted for callers that place sounds in the world but is unused: the
    /// mixer has no spatial audio, so the sound is heard at `volume` from both speakers.
    static VoiceId PlayClipAtPoint(ClipPtr clip, Vector3 position, float volume = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        VoiceId id;
        float scale;
    };

    bool CanPlay(const char* what, const ClipPtr& clip) const;
    std::shared_ptr<Mixer> AcquireMixer();
    void StartMain(std::int64_t startSample, Mixer& mixer);
    void StopVoices();
    void ApplyVolumes();
    [[nodiscard]] float Gain(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
    [[nodiscard]] std::string Describe() const;

    ClipPtr clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    std::weak_ptr<Mixer> mixer_;  // set on first play; the mixer may go before the source
    VoiceId voice_;
    std::int64_t startFrame_ = 0;  // where the next Play begins
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
