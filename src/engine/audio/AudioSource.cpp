/*
 * Turns component calls into commands on the shared mixer, naming voices by id and holding the
 * mixer weakly. Play requests pass CanPlay, obtain the mixer through AcquireMixer and then start a
 * voice; calls that control or query existing voices lock the weak pointer and leave voices alone
 * when the mixer is gone. A voice can end on the audio thread at any moment, so an id kept here
 * may be stale, and the mixer answers such an id with failure or an empty result. startFrame_
 * fills that gap: it is the position reported without a live main voice and the place where the
 * next main start begins.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

AudioSource::~AudioSource() { StopVoices(); }

std::string AudioSource::Describe() const { return "AudioSource on '" + gameObject().name + "'"; }

// The clip is a parameter because PlayOneShot checks its own argument, not clip_. `what` names the
// calling method in the warning.
bool AudioSource::CanPlay(const char* what, const ClipPtr& clip) const {
    if (!isActiveAndEnabled()) {
        Log::Warning(Describe() + ": " + what + " ignored because the source is disabled or inactive");
        return false;
    }
    if (!clip) {
        Log::Warning(Describe() + ": " + what + " ignored because there is no clip");
        return false;
    }
    return true;
}

// Ensure adds an AudioService when the engine has none, so only the paths that start a sound come
// through here; the others just lock mixer_.
std::shared_ptr<Mixer> AudioSource::AcquireMixer() {
    std::shared_ptr<Mixer> m = mixer_.lock();
    if (!m) {
        m = AudioService::Ensure().sharedMixer();
        mixer_ = m;
    }
    return m;
}

void AudioSource::StartMain(std::int64_t startSample, Mixer& mixer) {
    // Stopping the old voice first returns its slot before Play asks for one, so a restart can
    // succeed even when every other voice is busy.
    if (voice_.valid()) mixer.Stop(voice_);
    VoiceParams p;
    p.volume = Gain(1.0f);
    p.loop = loop_;
    p.startSample = startSample;
    p.startFrame = startFrame_;
    voice_ = mixer.Play(clip_, p);
    // The stored position serves one start only: after SetTime(2) on a stopped source, the next
    // Play begins 2 s in and the one after that at 0.
    startFrame_ = 0;
}

void AudioSource::Play() {
    if (!CanPlay("Play", clip_)) return;
    StartMain(VoiceParams::kStartNow, *AcquireMixer());
}

void AudioSource::PlayScheduled(double dspTime) {
    if (!CanPlay("PlayScheduled", clip_)) return;
    if (!std::isfinite(dspTime)) {
        Log::Warning(Describe() + ": PlayScheduled ignored because the time " + std::to_string(dspTime) +
                     " is not finite");
        return;
    }
    auto m = AcquireMixer();
    StartMain(m->SecondsToSamples(dspTime), *m);
}

void AudioSource::PlayDelayed(float seconds) {
    if (!CanPlay("PlayDelayed", clip_)) return;
    // An unusable delay means "now", whereas PlayScheduled rejects a time that is not finite.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    auto m = AcquireMixer();
    // The delay counts from the smoothed clock, not from the rendered count. At 48000 Hz with the
    // clock at 96000, a delay of 0.5 s gives start sample 120000. If that sample is already
    // rendered, the voice starts with the next block.
    StartMain(std::llround(m->clockSamples()) + m->SecondsToSamples(seconds), *m);
}

void AudioSource::Pause() {
    auto m = mixer_.lock();
    if (!m) return;
    m->Pause(voice_);
    for (const OneShot& s : oneShots_) m->Pause(s.id);
}

void AudioSource::UnPause() {
    auto m = mixer_.lock();
    if (!m) return;
    m->Resume(voice_);
    for (const OneShot& s : oneShots_) m->Resume(s.id);
}

// Leaves startFrame_ alone; Stop adds the rewind.
void AudioSource::StopVoices() {
    if (auto m = mixer_.lock()) {
        m->Stop(voice_);
        for (const OneShot& s : oneShots_) m->Stop(s.id);
    }
    voice_ = {};
    oneShots_.clear();
}

void AudioSource::Stop() {
    StopVoices();
    startFrame_ = 0;
}

bool AudioSource::isPlaying() const {
    auto m = mixer_.lock();
    if (!m) return false;
    auto s = m->Status(voice_);
    return s && !s->paused;
}

double AudioSource::time() const {
    if (!clip_) return 0.0;
    auto m = mixer_.lock();
    auto p = m ? m->PositionAt(voice_, m->clockSamples()) : std::nullopt;
    // Without a live voice this is the stored start position, which StartMain set to 0, so a clip
    // that has played out reads 0. Both values are in clip frames, hence the division by the
    // clip's own rate.
    const double frames = p ? *p : static_cast<double>(startFrame_);
    return frames / clip_->sampleRate();
}

std::int64_t AudioSource::timeSamples() const {
    auto m = mixer_.lock();
    auto p = m ? m->PositionAt(voice_, m->clockSamples()) : std::nullopt;
    return p ? static_cast<std::int64_t>(std::floor(*p)) : startFrame_;
}

void AudioSource::SetTime(double seconds) {
    if (!clip_) {
        Log::Warning(Describe() + ": time set without a clip; ignored");
        return;
    }
    if (!std::isfinite(seconds)) {
        Log::Warning(Describe() + ": time " + std::to_string(seconds) + " is not finite; ignored");
        return;
    }
    const double frames = seconds * clip_->sampleRate();
    const double limit = static_cast<double>(clip_->lengthSamples()) + 1.0;
    // Far-off values are pinned just outside the clip before rounding, because llround has no
    // defined result for a double beyond 64 bits. SetTimeSamples still sees them as out of range
    // and warns: for a 1000-frame clip, 5000.0 becomes 1001 here and 1000 there.
    SetTimeSamples(frames > limit ? clip_->lengthSamples() + 1 : (frames < -1.0 ? -1 : std::llround(frames)));
}

void AudioSource::SetTimeSamples(std::int64_t samples) {
    if (!clip_) {
        Log::Warning(Describe() + ": timeSamples set without a clip; ignored");
        return;
    }
    const std::int64_t clamped = std::clamp<std::int64_t>(samples, 0, clip_->lengthSamples());
    if (clamped != samples)
        Log::Warning(Describe() + ": position " + std::to_string(samples) + " is outside clip '" + clip_->name() +
                     "' (0.." + std::to_string(clip_->lengthSamples()) + " frames); clamped");
    auto m = mixer_.lock();
    // A live voice takes the position itself, so a seek during playback leaves no trace for a
    // later Play.
    if (m && m->Seek(voice_, clamped)) return;
    startFrame_ = clamped;
}

void AudioSource::SetClip(ClipPtr clip) {
    // Assigning the clip already set must not interrupt it. For a different clip the stored
    // position is dropped below, since a frame offset has meaning only within its own clip.
    if (clip == clip_) return;
    if (auto m = mixer_.lock()) m->Stop(voice_);
    voice_ = {};
    startFrame_ = 0;
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // std::clamp would let NaN through, as both of its comparisons are false.
    if (std::isnan(volume)) {
        Log::Warning(Describe() + ": volume NaN ignored");
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolumes();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyVolumes();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (auto m = mixer_.lock()) m->SetLoop(voice_, loop);
}

// Gains are recomputed from volume_, mute_ and each stored scale, so unmuting restores the right
// levels. At volume 0.8 a one-shot with scale 0.5 gets 0.4, or 0 while muted.
void AudioSource::ApplyVolumes() {
    auto m = mixer_.lock();
    if (!m) return;
    m->SetVolume(voice_, Gain(1.0f));
    for (const OneShot& s : oneShots_) m->SetVolume(s.id, Gain(s.scale));
}

void AudioSource::PlayOneShot(ClipPtr clip, float volumeScale) {
    if (!CanPlay("PlayOneShot", clip)) return;
    if (!std::isfinite(volumeScale) || volumeScale < 0) {
        Log::Warning(Describe() + ": PlayOneShot volume scale " + std::to_string(volumeScale) + " treated as 0");
        volumeScale = 0;
    }
    auto m = AcquireMixer();
    // Ended one-shots are pruned here, not when they end, so the list may hold finished ids in
    // between; oneShotCount therefore asks the mixer about each.
    std::erase_if(oneShots_, [&m](const OneShot& s) { return !m->IsActive(s.id); });
    VoiceParams p;
    p.volume = Gain(volumeScale);
    const VoiceId id = m->Play(std::move(clip), p);
    // An invalid id means the mixer refused the clip (empty, or no free voice), so there is
    // nothing to track.
    if (id.valid()) oneShots_.push_back({id, volumeScale});
}

int AudioSource::oneShotCount() const {
    auto m = mixer_.lock();
    if (!m) return 0;
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                          [&m](const OneShot& s) { return m->IsActive(s.id); }));
}

// No source records this voice, so no source's Stop, volume or mute reaches it; the caller has the
// returned id. A null clip gets a warning and an invalid id from Mixer::Play.
VoiceId AudioSource::PlayClipAtPoint(ClipPtr clip, Vector3 /*position*/, float volume) {
    VoiceParams p;
    p.volume = volume;
    return AudioService::Ensure().mixer().Play(std::move(clip), p);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
