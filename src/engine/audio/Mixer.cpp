/*
 * Sums voices into one interleaved stereo stream and counts the frames produced as its clock. Play
 * fills a slot from the free list; Render mixes the active voices whose time has come, applies the
 * master volume and advances the count. mutex_ guards voices, lists and master volume between the
 * rendering thread and the commands. A voice that ends in Render is freed with its clip reference
 * still in the slot, and ReleaseFinished or the next Play on that slot drops it, so Render itself
 * never destroys a clip. Ids carry a generation, so a command for an ended voice finds nothing.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/DeviceClock.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kMaxVoiceLimit = 65536;

// Negative, NaN and infinite gains become silence; gains above 1 are kept.
float SanitizeGain(float g) { return g > 0.0f && std::isfinite(g) ? g : 0.0f; }

// Wraps to 1, so 0 is never produced. A stale id could match again only after its slot had been
// freed about four billion times.
std::uint32_t NextGeneration(std::uint32_t g) { return g == std::numeric_limits<std::uint32_t>::max() ? 1 : g + 1; }

}  // namespace

// A setting out of range is replaced by its default, not clamped to the nearest limit, so
// construction goes on with usable values.
Mixer::Mixer(MixerSettings settings) {
    if (settings.sampleRate < kMinSampleRate || settings.sampleRate > kMaxSampleRate) {
        Log::Error("Mixer: sample rate " + std::to_string(settings.sampleRate) + " Hz is outside " +
                   std::to_string(kMinSampleRate) + ".." + std::to_string(kMaxSampleRate) + "; using " +
                   std::to_string(MixerSettings{}.sampleRate));
        settings.sampleRate = MixerSettings{}.sampleRate;
    }
    if (settings.maxVoices < 1 || settings.maxVoices > kMaxVoiceLimit) {
        Log::Error("Mixer: " + std::to_string(settings.maxVoices) + " voices is outside 1.." +
                   std::to_string(kMaxVoiceLimit) + "; using " + std::to_string(MixerSettings{}.maxVoices));
        settings.maxVoices = MixerSettings{}.maxVoices;
    }
    sampleRate_ = settings.sampleRate;
    invSampleRate_ = 1.0f / static_cast<float>(sampleRate_);
    const auto n = static_cast<std::size_t>(settings.maxVoices);
    voices_.resize(n);
    releaseBuffer_.reserve(voices_.size());
    // Both lists hold at most n entries, so reserving n means Render's push_back never allocates.
    active_.reserve(n);
    freeList_.reserve(n);
    // Pushed in descending order, so the first Play takes slot 0 from the back, the next slot 1.
    for (std::size_t i = n; i-- > 0;) freeList_.push_back(static_cast<std::uint32_t>(i));
}

Mixer::~Mixer() = default;

std::int64_t Mixer::SecondsToSamples(double seconds) const {
    if (std::isnan(seconds)) return 0;
    const double s = seconds * sampleRate_;
    // Larger products and infinities saturate here, as llround cannot represent them. The limit
    // lies about 2.2e17 below the 64-bit maximum, which leaves PlayDelayed room to add the current
    // clock to it.
    constexpr double kLimit = 9.0e18;
    if (s >= kLimit) return static_cast<std::int64_t>(kLimit);
    if (s <= -kLimit) return -static_cast<std::int64_t>(kLimit);
    return std::llround(s);
}

// The caller must hold mutex_ and use the pointer only while holding it; afterwards the slot may
// end and be given to another sound.
Mixer::Voice* Mixer::Find(VoiceId id) {
    if (!id.valid() || id.slot >= voices_.size()) return nullptr;
    Voice& v = voices_[id.slot];
    return v.state == SlotState::Active && v.generation == id.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

// Needs mutex_ held and an active slot. The last entry of active_ fills the gap, so removal takes
// constant time: freeing slot 4 from [4, 7, 2] leaves [2, 7] and gives slot 2 index 0. The new
// generation makes existing ids fail at once. The clip is not touched: callers move it out
// beforehand or count it in finishedWithClip_.
void Mixer::FreeSlot(std::uint32_t slot) {
    Voice& v = voices_[slot];
    v.state = SlotState::Free;
    v.generation = NextGeneration(v.generation);
    const std::uint32_t last = active_.back();
    active_[v.activeIndex] = last;
    voices_[last].activeIndex = v.activeIndex;
    active_.pop_back();
    freeList_.push_back(slot);
}

// ---------------------------------------------------------------------------------------------
// Rendering (audio thread)

void Mixer::Render(float* out, std::size_t frames) {
    if (out == nullptr || frames == 0) return;
    // Voices add to the buffer, so it must begin silent. Clearing it before taking the lock
    // shortens the time commands wait.
    std::fill(out, out + frames * kChannels, 0.0f);

    std::lock_guard lock(mutex_);
    // One block start for all voices, so sounds scheduled for the same sample start together.
    // Relaxed order is enough because the count is written only under this mutex.
    const std::int64_t t0 = rendered_.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < active_.size();) {
        const std::uint32_t slot = active_[i];
        Voice& v = voices_[slot];
        // Tested before the start time, so a voice paused past its scheduled sample begins with
        // the first block after Resume.
        if (v.paused) {
            ++i;
            continue;
        }
        std::size_t offset = 0;
        if (!v.started) {
            if (v.startSample != VoiceParams::kStartNow && v.startSample > t0) {
                // With t0 = 9600 and 480 frames, a start at 9700 leaves the first 100 frames
                // silent, while a start at 10080 waits for the next block. A start already past
                // keeps offset 0.
                const std::int64_t wait = v.startSample - t0;
                if (wait >= static_cast<std::int64_t>(frames)) {
                    ++i;
                    continue;
                }
                offset = static_cast<std::size_t>(wait);
            }
            v.started = true;
            // The output sample where this voice's steady advance begins; PositionAt never steps
            // back beyond it.
            v.anchor = t0 + static_cast<std::int64_t>(offset);
        }
        if (MixVoice(v, out + offset * kChannels, frames - offset)) {
            FreeSlot(slot);  // moves another voice into index i, so i stays
            // The clip stays in the freed slot, since dropping the last reference here would free
            // its memory during rendering. The count tells ReleaseFinished that there is something
            // to collect.
            finishedWithClip_.fetch_add(1, std::memory_order_relaxed);
        } else {
            ++i;
        }
    }

    const float master = master_;
    // Clamping follows the sum and the master volume, so voices may exceed full scale in between:
    // 0.8 + 0.7 at master 0.5 gives 0.75, undistorted.
    for (std::size_t i = 0, n = frames * kChannels; i < n; ++i) {
        float s = out[i] * master;
        s = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
        out[i] = s == s ? s : 0.0f;  // NaN only from inf × 0; silence is the safe answer
    }
    // Stored after the block is complete. It advances with no voice playing too, so the audio
    // clock does not stop in silence.
    rendered_.store(t0 + static_cast<std::int64_t>(frames), std::memory_order_release);
}

// Returns true when the voice has ended and its slot can be freed. Called with mutex_ held;
// `count` covers only the part of the block after the voice's start.
bool Mixer::MixVoice(Voice& v, float* out, std::size_t count) const {
    if (v.loading) {
        // A clip still decoding in the background: mix only blocks whose every read lies in the
        // decoded part; otherwise the block is silent but the voice moves on, keeping its timing.
        const std::int64_t ready = v.clip->loadedFrames();
        // Clearing the flag spares later blocks this check.
        if (ready >= v.frames) {
            v.loading = false;
        } else {
            const auto n = static_cast<std::int64_t>(count);
            // The advance in units of 1/outRate clip frames. A 24000 Hz clip at 48000 Hz output
            // with rem 0 and 480 frames moves 240 frames, and its last read is frame + 239 + 1.
            const std::int64_t total = static_cast<std::int64_t>(v.rem) + n * v.clipRate;
            const std::int64_t outRate = sampleRate_;
            // The last frame the block would read: that of its last output frame, plus the
            // interpolation neighbour when resampling.
            const std::int64_t lastRead = v.frame + (total - v.clipRate) / outRate + (v.clipRate == outRate ? 0 : 1);
            // A block reaching past the clip's end also counts as not ready, as `ready` is below
            // the length here. The position then moves by the same integer arithmetic as mixing
            // would use, so no fraction is lost.
            if (lastRead >= ready) {
                v.frame += total / outRate;
                v.rem = static_cast<std::uint32_t>(total % outRate);
                if (v.frame >= v.frames) {
                    if (!v.loop) return true;
                    v.frame %= v.frames;
                }
                return false;
            }
        }
    }
    return v.clipRate == static_cast<std::uint32_t>(sampleRate_) ? MixSameRate(v, out, count)
                                                                 : MixResampled(v, out, count);
}

// Works in runs that stop at the clip's end or the block's end, which keeps bounds tests out of
// the inner loops. A looping 300-frame clip at frame 200 fills 480 frames with runs of 100, 300
// and 80.
bool Mixer::MixSameRate(Voice& v, float* out, std::size_t count) const {
    const float g = v.volume;
    while (count > 0) {
        // Already true on entry when Play or Seek placed the voice at the clip's length: without
        // loop it ends silently, with loop it starts from 0.
        if (v.frame >= v.frames) {
            if (!v.loop) return true;
            v.frame %= v.frames;
        }
        const auto k = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), v.frames - v.frame));
        if (v.channels == 1) {
            const float* src = v.data + v.frame;
            for (std::size_t i = 0; i < k; ++i) {
                const float s = src[i] * g;
                out[2 * i] += s;
                out[2 * i + 1] += s;
            }
        } else {
            const float* src = v.data + 2 * v.frame;
            for (std::size_t i = 0; i < 2 * k; ++i) out[i] += src[i] * g;
        }
        v.frame += static_cast<std::int64_t>(k);
        out += 2 * k;
        count -= k;
    }
    // Checked again so a clip ending exactly with the block is freed now, not one block later.
    if (v.frame >= v.frames) {
        if (!v.loop) return true;
        v.frame %= v.frames;
    }
    return false;
}

// Linear interpolation at position frame + rem / outRate. The fraction is an integer remainder, so
// the position does not drift however long the voice plays. From 44100 to 48000 Hz the step is 0
// whole and 44100 remainder: after two steps the position is frame 1, rem 40200.
bool Mixer::MixResampled(Voice& v, float* out, std::size_t count) const {
    const float g = v.volume;
    const auto outRate = static_cast<std::uint32_t>(sampleRate_);
    const float inv = invSampleRate_;
    const float* d = v.data;
    const std::int64_t frames = v.frames;
    auto advance = [&v, outRate] {
        v.frame += v.stepWhole;
        v.rem += v.stepRem;
        // One subtraction suffices because rem and stepRem are each below outRate.
        if (v.rem >= outRate) {
            v.rem -= outRate;
            ++v.frame;
        }
    };
    // Wraps or ends a voice whose position passed the last frame; true when it ended.
    auto atEnd = [&v, frames] {
        if (v.frame < frames) return false;
        if (!v.loop) return true;
        v.frame %= frames;
        return false;
    };

    while (count > 0) {
        if (atEnd()) return true;
        // Output frames whose right-hand neighbour is still inside the clip: the j-th of them
        // reads frame + floor((rem + j*clipRate) / outRate), which must stay <= frames - 2.
        std::size_t run = 0;
        // Worked through: 1000 frames, position 990, rem 0, 24000 to 48000 Hz. Then last = 8,
        // limit = 432000 and m = 18; the 18th output frame reads frame 998 and its neighbour 999.
        // On the last frame `last` is negative, run stays 0 and the code after the loops takes
        // over.
        const std::int64_t last = frames - 2 - v.frame;
        if (last >= 0) {
            const std::int64_t limit = (last + 1) * outRate - v.rem;
            const std::int64_t m = (limit + v.clipRate - 1) / v.clipRate;
            run = static_cast<std::size_t>(std::min<std::int64_t>(m, static_cast<std::int64_t>(count)));
        }
        // Position in locals so the loop keeps it in registers rather than in the voice.
        std::int64_t frame = v.frame;
        std::uint32_t rem = v.rem;
        const std::uint32_t whole = v.stepWhole;
        const std::uint32_t part = v.stepRem;
        if (v.channels == 1) {
            for (std::size_t j = 0; j < run; ++j) {
                const float* p = d + frame;
                const float f = static_cast<float>(rem) * inv;
                const float s = (p[0] + (p[1] - p[0]) * f) * g;
                out[2 * j] += s;
                out[2 * j + 1] += s;
                frame += whole;
                rem += part;
                if (rem >= outRate) {
                    rem -= outRate;
                    ++frame;
                }
            }
        } else {
            for (std::size_t j = 0; j < run; ++j) {
                const float* p = d + 2 * frame;
                const float f = static_cast<float>(rem) * inv;
                out[2 * j] += (p[0] + (p[2] - p[0]) * f) * g;
                out[2 * j + 1] += (p[1] + (p[3] - p[1]) * f) * g;
                frame += whole;
                rem += part;
                if (rem >= outRate) {
                    rem -= outRate;
                    ++frame;
                }
            }
        }
        // atEnd and advance work on the voice, so the locals must be written back first.
        v.frame = frame;
        v.rem = rem;
        out += 2 * run;
        count -= run;
        if (count == 0 || atEnd()) break;
        // A step of two or more can jump over the last frame and, in a loop, land elsewhere after
        // the wrap; a new run is then computed from there.
        if (v.frame != frames - 1) continue;
        // The last frame interpolates towards the loop start, or towards silence.
        const float f = static_cast<float>(v.rem) * inv;
        if (v.channels == 1) {
            const float a = d[frames - 1];
            const float b = v.loop ? d[0] : 0.0f;
            const float s = (a + (b - a) * f) * g;
            out[0] += s;
            out[1] += s;
        } else {
            const float* p = d + 2 * (frames - 1);
            const float bl = v.loop ? d[0] : 0.0f;
            const float br = v.loop ? d[1] : 0.0f;
            out[0] += (p[0] + (bl - p[0]) * f) * g;
            out[1] += (p[1] + (br - p[1]) * f) * g;
        }
        out += 2;
        --count;
        advance();
    }
    // Repeating atEnd is harmless: a wrapped position is in range, and an ended voice is still
    // past the end.
    return atEnd();
}

// ---------------------------------------------------------------------------------------------
// Voice commands (any thread)

VoiceId Mixer::Play(ClipPtr clip, const VoiceParams& params) {
    if (!clip) {
        Log::Warning("Mixer::Play: no clip given; nothing played");
        return {};
    }
    // A zero length must not reach a voice, because looping takes the position modulo the length.
    if (clip->lengthSamples() == 0) {
        Log::Warning("Mixer::Play: clip '" + clip->name() + "' is empty; nothing played");
        return {};
    }
    ClipPtr old;  // released after unlocking
    VoiceId id;
    {
        std::lock_guard lock(mutex_);
        if (!freeList_.empty()) {
            const std::uint32_t slot = freeList_.back();
            freeList_.pop_back();
            Voice& v = voices_[slot];
            // The slot may still hold the clip of a voice that ended in Render. Taking it over
            // also takes it off the count, so ReleaseFinished does not look for it.
            if (v.clip) {
                old = std::move(v.clip);
                finishedWithClip_.fetch_sub(1, std::memory_order_relaxed);
            }
            v.data = clip->samplesUnchecked();
            v.loading = !clip->isLoaded();
            v.frames = clip->lengthSamples();
            v.channels = clip->channels();
            v.clipRate = static_cast<std::uint32_t>(clip->sampleRate());
            v.stepWhole = v.clipRate / static_cast<std::uint32_t>(sampleRate_);
            v.stepRem = v.clipRate % static_cast<std::uint32_t>(sampleRate_);
            v.frame = std::clamp<std::int64_t>(params.startFrame, 0, v.frames);
            v.rem = 0;
            v.startSample = params.startSample;
            v.volume = SanitizeGain(params.volume);
            v.loop = params.loop;
            v.paused = params.paused;
            v.started = false;
            // Moved only once all fields above have been read from it. The voice's reference keeps
            // the clip alive while Render reads its samples.
            v.clip = std::move(clip);
            v.state = SlotState::Active;
            v.activeIndex = static_cast<std::uint32_t>(active_.size());
            active_.push_back(slot);
            id = {slot, v.generation};
        }
    }
    // Logged after unlocking, so rendering does not wait for it. With no free slot the clip was
    // never moved from, and its name can still be read.
    if (!id.valid())
        Log::WarningOnce("Mixer.voicesFull", "Mixer: all " + std::to_string(voices_.size()) +
                                                 " voices are busy; clip '" + clip->name() +
                                                 "' and further clips beyond the limit are not played");
    return id;
}

bool Mixer::Stop(VoiceId id) {
    // Declared outside the lock's scope: if this is the last reference, the clip is destroyed
    // after unlocking and does not hold up Render.
    ClipPtr old;
    {
        std::lock_guard lock(mutex_);
        Voice* v = Find(id);
        if (!v) return false;
        old = std::move(v->clip);
        FreeSlot(id.slot);
    }
    return true;
}

void Mixer::StopAll() {
    std::vector<ClipPtr> old;
    // Reserved before locking, so collecting the clips allocates nothing while Render may be
    // waiting.
    old.reserve(voices_.size());
    std::lock_guard lock(mutex_);
    while (!active_.empty()) {
        const std::uint32_t slot = active_.back();
        old.push_back(std::move(voices_[slot].clip));
        FreeSlot(slot);
    }
    // `old` is destroyed after `lock` (reverse declaration order), outside the critical section.
}

bool Mixer::Pause(VoiceId id) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return false;
    v->paused = true;
    return true;
}

bool Mixer::Resume(VoiceId id) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return false;
    // Output rendered during the pause contained nothing of this voice, so PositionAt must not
    // step back through it. A voice that was not paused keeps its anchor.
    if (v->paused) v->anchor = rendered_.load(std::memory_order_relaxed);
    v->paused = false;
    return true;
}

bool Mixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return false;
    v->volume = SanitizeGain(volume);
    return true;
}

bool Mixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return false;
    v->loop = loop;
    return true;
}

bool Mixer::Seek(VoiceId id, std::int64_t frame) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return false;
    v->frame = std::clamp<std::int64_t>(frame, 0, v->frames);
    // Keeps the clock's lag from being subtracted from the new position: with 10000 rendered and
    // the clock at 9500, a seek to 2000 reads 2000, not 1500.
    v->anchor = rendered_.load(std::memory_order_relaxed);
    v->rem = 0;
    return true;
}

bool Mixer::Reschedule(VoiceId id, std::int64_t startSample) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    // Once started, a voice has its anchor and can no longer be moved. A new time already past
    // starts a waiting voice with the next block.
    if (!v || v->started) return false;
    v->startSample = startSample;
    return true;
}

bool Mixer::IsActive(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return Find(id) != nullptr;
}

std::optional<VoiceStatus> Mixer::Status(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    if (!v) return std::nullopt;
    VoiceStatus s;
    s.paused = v->paused;
    s.started = v->started;
    s.loop = v->loop;
    s.volume = v->volume;
    s.startSample = v->startSample;
    s.frame = v->frame;
    // The position at the end of the rendered output, which may be ahead of the audio clock;
    // PositionAt corrects for that.
    s.position = static_cast<double>(v->frame) + static_cast<double>(v->rem) / sampleRate_;
    return s;
}

// The voice's position belongs to the end of the last block, so this steps back by the output
// frames between `atSample` and that point, converted to clip frames. With 48000 rendered,
// atSample 47520 and a 24000 Hz clip at 48000 Hz output, 480 output frames take off 240 clip
// frames.
std::optional<double> Mixer::PositionAt(VoiceId id, double atSample) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    if (!v) return std::nullopt;
    double position = static_cast<double>(v->frame) + static_cast<double>(v->rem) / sampleRate_;
    if (!v->started || v->paused || std::isnan(atSample)) return position;
    const auto rendered = static_cast<double>(rendered_.load(std::memory_order_relaxed));
    const auto since = static_cast<double>(v->anchor);
    // Bounded on both sides: never ahead of what is rendered, never before the anchor, where this
    // stretch of playback began.
    const double back = std::clamp(rendered - std::max(atSample, since), 0.0, std::max(rendered - since, 0.0));
    position -= back * v->clipRate / sampleRate_;
    if (position < 0) {
        const auto frames = static_cast<double>(v->frames);
        // In a loop the step back may cross the wrap: -30 in a 1000-frame clip becomes 970. An
        // exact multiple yields the length itself, which the next line turns into 0.
        position = v->loop ? std::fmod(position, frames) + frames : 0.0;
        if (position >= frames) position = 0.0;
    }
    return position;
}

// Only the pointer is stored, so the clock must stay alive until another call replaces it. Release
// here pairs with the acquire in clockSamples.
void Mixer::SetClock(const DeviceClock* clock) { clock_.store(clock, std::memory_order_release); }

double Mixer::clockSamples() const {
    const DeviceClock* clock = clock_.load(std::memory_order_acquire);
    const auto rendered = static_cast<double>(dspSamples());
    // The device may render between the two reads; the minimum keeps the result within the count
    // taken here. Without a device clock the value moves in whole blocks.
    return clock ? std::min(clock->Read(), rendered) : rendered;
}

int Mixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(active_.size());
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = SanitizeGain(volume);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void Mixer::ReleaseFinished() {
    // Lets frames with nothing to collect skip both locks. A voice ending just after this test is
    // picked up by a later call.
    if (finishedWithClip_.load(std::memory_order_relaxed) == 0) return;
    // The references are moved out under the voice lock and dropped after it, into a buffer
    // sized once for every voice (guarded by its own lock), so ending a sound allocates nothing.
    std::lock_guard releaseLock(releaseMutex_);
    {
        std::lock_guard lock(mutex_);
        // Voices that ended in Render are on the free list; slots emptied by Stop or StopAll have
        // no clip left and are passed over.
        for (std::uint32_t slot : freeList_)
            if (voices_[slot].clip) releaseBuffer_.push_back(std::move(voices_[slot].clip));
        // Exact, because Render and Play change the count under the same lock.
        finishedWithClip_.store(0, std::memory_order_relaxed);
    }
    // Drops the references with mutex_ released; clear keeps the capacity for the next use.
    releaseBuffer_.clear();
}

}  // namespace engine
