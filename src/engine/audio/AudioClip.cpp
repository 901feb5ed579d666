/*
 * Builds clips from ready samples or from a producer that fills them piece by piece, and converts
 * between clips and WAV bytes. Ready samples pass through the FromSamples overload that takes a
 * vector, which checks the format and silences non-finite values; Progressive makes its own
 * checks, decodes a head on the calling thread and leaves any remainder to RunProducer on the
 * clip's thread. The threads meet at loaded_: samples are written first and the count is stored
 * afterwards with release order, so a reader that loads it with acquire order may read every frame
 * below it.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Little-endian readers; WAV is little-endian whatever the host is.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to 32 unsigned bits before shifting, so the top byte never lands in the
// sign bit of an int. Bytes 44 AC 00 00 give 0x0000AC44, which is 44100.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// The parameter type admits a four-letter literal plus its terminator, which is not compared. At
// least four bytes must be readable at p.
bool Tag(const std::uint8_t* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

// Only the low 16 bits of v are kept, which lets callers pass 32-bit products without a cast.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagFloat = 3;
constexpr std::uint16_t kTagExtensible = 0xFFFE;

std::string Prefix(std::string_view name) { return "WAV '" + std::string(name) + "': "; }

}  // namespace

// The initialisers run in the order the header declares the fields: frames_ reads the sample count
// before owned_ takes the vector, and samples_ takes its pointer after that. The channel count
// must already be checked, as it is a divisor here.
AudioClip::AudioClip(Key, std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(static_cast<std::int64_t>(samples.size()) / channels),
      owned_(std::move(samples)),
      samples_(owned_.data()),
      loaded_(frames_) {}

// The buffer starts uninitialised and loaded_ starts at 0, so no frame may be read until it has
// been written and counted.
AudioClip::AudioClip(Key, std::string name, int channels, int sampleRate, std::int64_t frames)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(frames),
      progressive_(std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(frames * channels))),
      samples_(progressive_.get()) {}

// The loader works through a plain pointer to this clip, so it must be joined before the fields go
// away. The flag is tested between chunks, so the join may wait for the producer call in progress.
// Clips that never started a thread skip the join.
AudioClip::~AudioClip() {
    stop_.store(true, std::memory_order_relaxed);
    if (loader_.joinable()) loader_.join();
}

std::span<const float> AudioClip::data() const {
    WaitUntilLoaded();
    return {samples_, static_cast<std::size_t>(frames_ * channels_)};
}

void AudioClip::WaitUntilLoaded() const {
    if (isLoaded()) return;
    std::unique_lock lock(loadMutex_);
    // The predicate is tested under the lock before sleeping, which covers both spurious wake-ups
    // and loading that completed after the check above.
    loadedCv_.wait(lock, [this] { return isLoaded(); });
}

// A partial count is just stored, since waiters care about completion alone. The final count is
// stored under the mutex: otherwise it could fall between a waiter's test and its sleep, and the
// notification would be lost.
void AudioClip::Publish(std::int64_t frames) {
    if (frames < frames_) {
        loaded_.store(frames, std::memory_order_release);
        return;
    }
    {
        std::lock_guard lock(loadMutex_);
        loaded_.store(frames_, std::memory_order_release);
    }
    loadedCv_.notify_all();
}

// Fills the frames from `from` on in chunks, publishing each; whatever is not produced (an
// early end, an error, a stop) becomes silence so every frame below lengthSamples is defined.
void AudioClip::RunProducer(ClipProducer produce, std::int64_t from) {
    // The chunk size sets how often the count advances and the stop flag is tested: at 44100 Hz it
    // is about 0.37 seconds of sound.
    constexpr std::int64_t kChunkFrames = 16384;
    std::string error;
    std::int64_t done = from;
    while (done < frames_ && !stop_.load(std::memory_order_relaxed)) {
        const std::int64_t want = std::min(kChunkFrames, frames_ - done);
        std::span<float> out(samples_ + done * channels_, static_cast<std::size_t>(want * channels_));
        // A negative or oversized return is forced into 0..want, which keeps done and the index
        // arithmetic inside the buffer.
        const std::int64_t got = std::clamp<std::int64_t>(produce(out, error), 0, want);
        for (float& s : out.first(static_cast<std::size_t>(got * channels_)))
            if (!std::isfinite(s)) s = 0.0f;
        done += got;
        // A short chunk is not published yet; its missing tail is silenced first, and the final
        // Publish covers both.
        if (got < want) break;
        Publish(done);
    }
    produce = nullptr;  // closes the decoder on this thread, before the clip is marked complete
    if (done < frames_) {
        std::fill(samples_ + done * channels_, samples_ + frames_ * channels_, 0.0f);
        if (!stop_.load(std::memory_order_relaxed))
            Log::Warning("AudioClip '" + name_ + "': decoded " + std::to_string(done) + " of " +
                         std::to_string(frames_) + " frames" + (error.empty() ? "" : " (" + error + ")") +
                         "; the rest is silent");
    }
    // Reached after an early end or a reported error too, so threads in WaitUntilLoaded are
    // released even when the sound is incomplete.
    Publish(frames_);
}

// Refusals go to `error` instead of the log, while a sound that merely ends early is logged and
// still returned. The producer is called first here and then on the loader thread, never on both
// at once, and must continue where its previous call stopped.
ClipPtr AudioClip::Progressive(std::string name, int channels, int sampleRate, std::int64_t frames,
                               ClipProducer produce, std::string& error, double syncSeconds) {
    // Built up front because `name` is moved into the clip below and later messages still need it.
    const std::string pre = "AudioClip '" + name + "': ";
    if (channels != 1 && channels != 2) {
        error = pre + std::to_string(channels) + " channels are not supported (only 1 or 2)";
        return nullptr;
    }
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
        error = pre + "sample rate " + std::to_string(sampleRate) + " Hz is outside " +
                std::to_string(kMinSampleRate) + ".." + std::to_string(kMaxSampleRate);
        return nullptr;
    }
    // A bound on the buffer (about 6 GB of floats) so a lying header cannot ask for the moon.
    constexpr std::int64_t kMaxFrames = std::int64_t{1} << 30;
    if (frames <= 0 || frames > kMaxFrames) {
        error = pre + (frames <= 0 ? "the sound is empty" : std::to_string(frames) + " frames is too long");
        return nullptr;
    }
    if (!produce) {
        error = pre + "no decoder given";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(Key{}, std::move(name), channels, sampleRate, frames);
    const double sync = std::max(syncSeconds, 0.0) * sampleRate;
    // At 44100 Hz with one second of sync, 80000 frames are within 88200 and are decoded whole,
    // while 100000 frames get a head of 44100 and leave 55900 to the thread. A zero or negative
    // syncSeconds still decodes one frame, so a producer that yields nothing is noticed before
    // returning.
    const std::int64_t first =
        static_cast<double>(frames) <= 2.0 * sync ? frames : std::max<std::int64_t>(1, static_cast<std::int64_t>(sync));

    std::string why;
    std::span<float> head(clip->samples_, static_cast<std::size_t>(first * channels));
    const std::int64_t got = std::clamp<std::int64_t>(produce(head, why), 0, first);
    if (got == 0) {
        error = pre + "no sound could be decoded" + (why.empty() ? "" : ": " + why);
        return nullptr;
    }
    for (float& s : head.first(static_cast<std::size_t>(got * channels)))
        if (!std::isfinite(s)) s = 0.0f;
    // A short head means the sound has ended, so no thread is started even if more frames were
    // announced; the remainder becomes silence and the clip is complete at once.
    if (got < first || first == frames) {
        // Everything there is has been produced on this thread.
        std::fill(clip->samples_ + got * channels, clip->samples_ + frames * channels, 0.0f);
        if (got < frames)
            Log::Warning(pre + "decoded " + std::to_string(got) + " of " + std::to_string(frames) + " frames" +
                         (why.empty() ? "" : " (" + why + ")") + "; the rest is silent");
        // A plain store is enough, as the clip has not been handed out and nobody can be waiting
        // on it.
        clip->loaded_.store(frames, std::memory_order_release);
        return clip;
    }
    // The head must be counted before the thread starts; a later store could overwrite a larger
    // count from the loader with this smaller one.
    clip->loaded_.store(first, std::memory_order_release);
    // The thread gets a plain pointer because a shared one would keep the clip alive until
    // decoding ended: dropping the last voice could not stop the loader, and the destructor might
    // run on the loader thread and try to join itself.
    AudioClip* raw = clip.get();
    raw->loader_ = std::thread([raw, produce = std::move(produce), first]() mutable {
        raw->RunProducer(std::move(produce), first);
    });
    return clip;
}

ClipPtr AudioClip::FromSamples(std::string name, int channels, int sampleRate, std::span<const float> interleaved) {
    return FromSamples(std::move(name), channels, sampleRate, std::vector<float>(interleaved.begin(), interleaved.end()));
}

ClipPtr AudioClip::FromSamples(std::string name, int channels, int sampleRate, std::vector<float>&& interleaved) {
    if (channels != 1 && channels != 2) {
        Log::Error("AudioClip '" + name + "': " + std::to_string(channels) +
                   " channels are not supported (only 1 or 2)");
        return nullptr;
    }
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
        Log::Error("AudioClip '" + name + "': sample rate " + std::to_string(sampleRate) + " Hz is outside " +
                   std::to_string(kMinSampleRate) + ".." + std::to_string(kMaxSampleRate));
        return nullptr;
    }
    // Any count divides by 1, so this can reject stereo input only, such as 7 samples. An empty
    // buffer passes and gives a clip of zero frames that counts as loaded.
    if (interleaved.size() % static_cast<std::size_t>(channels) != 0) {
        Log::Error("AudioClip '" + name + "': " + std::to_string(interleaved.size()) +
                   " samples are not a whole number of stereo frames");
        return nullptr;
    }
    std::size_t bad = 0;
    for (float& s : interleaved) {
        if (!std::isfinite(s)) {
            s = 0.0f;
            ++bad;
        }
    }
    if (bad > 0)
        Log::Warning("AudioClip '" + name + "': " + std::to_string(bad) + " non-finite samples replaced by silence");
    return std::make_shared<const AudioClip>(Key{}, std::move(name), channels, sampleRate, std::move(interleaved));
}

// Walks the chunks until both the format and the data are found, and only then judges the format,
// so the two may come in either order. Other chunks are skipped by their declared size.
ClipLoadResult LoadWav(std::span<const std::uint8_t> bytes, std::string_view name) {
    const std::string pre = Prefix(name);
    const std::size_t size = bytes.size();
    const std::uint8_t* b = bytes.data();
    // Twelve bytes cover the RIFF tag, a size field and the WAVE tag. The size field is not
    // consulted; the walk is bounded by the bytes actually given.
    if (size < 12)
        return ClipLoadResult::Fail(pre + "truncated header (" + std::to_string(size) +
                                    " bytes; a WAV file starts with a 12-byte RIFF header)");
    if (!Tag(b, "RIFF") || !Tag(b + 8, "WAVE")) return ClipLoadResult::Fail(pre + "not a RIFF/WAVE file");

    bool haveFmt = false;
    std::uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;

    std::size_t pos = 12;
    // Testing pos < size first also keeps size - pos from wrapping, since the padding step can
    // leave pos one past the end.
    while (pos < size && !(haveFmt && data)) {
        if (size - pos < 8)
            return ClipLoadResult::Fail(pre + "truncated header (chunk header at byte " + std::to_string(pos) +
                                        " is cut off)");
        const std::uint8_t* chunk = b + pos;
        const std::size_t chunkSize = U32(chunk + 4);
        const std::size_t bodyPos = pos + 8;
        const std::size_t available = size - bodyPos;
        if (Tag(chunk, "fmt ")) {
            if (chunkSize < 16 || available < 16)
                return ClipLoadResult::Fail(pre + "truncated header (fmt chunk has " +
                                            std::to_string(std::min(chunkSize, available)) + " of 16 bytes)");
            const std::uint8_t* f = b + bodyPos;
            tag = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            blockAlign = U16(f + 12);
            bits = U16(f + 14);
            if (tag == kTagExtensible) {
                if (chunkSize < 40 || available < 40)
                    return ClipLoadResult::Fail(pre + "truncated header (extensible fmt chunk shorter than 40 bytes)");
                tag = U16(f + 24);  // the first two bytes of the sub-format GUID are the format tag
            }
            haveFmt = true;
        } else if (Tag(chunk, "data")) {
            data = b + bodyPos;
            dataSize = chunkSize;
            if (dataSize > available) {
                Log::Warning(pre + "data chunk declares " + std::to_string(dataSize) + " bytes but only " +
                             std::to_string(available) + " are present; reading what is there");
                dataSize = available;
            }
        }
        // Nothing can follow a chunk that runs past the end. A cut-off data chunk has already been
        // recorded above, so it is still usable if the format came before it.
        if (chunkSize > available) break;
        // A 5-byte body at offset 20 puts the next chunk header at 26.
        pos = bodyPos + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
    }
    if (!haveFmt) return ClipLoadResult::Fail(pre + "no fmt chunk");
    if (!data) return ClipLoadResult::Fail(pre + "no data chunk");

    const bool pcm16 = tag == kTagPcm && bits == 16;
    const bool pcm24 = tag == kTagPcm && bits == 24;
    const bool float32 = tag == kTagFloat && bits == 32;
    if (!pcm16 && !pcm24 && !float32) {
        std::string what = tag == kTagPcm     ? std::to_string(bits) + "-bit integer PCM"
                           : tag == kTagFloat ? std::to_string(bits) + "-bit float"
                                              : "format tag " + std::to_string(tag);
        return ClipLoadResult::Fail(pre + "unsupported format: " + what +
                                    " (supported: 16/24-bit integer PCM, 32-bit float)");
    }
    if (channels != 1 && channels != 2)
        return ClipLoadResult::Fail(pre + "unsupported channel count " + std::to_string(channels) +
                                    " (only mono and stereo)");
    if (rate < static_cast<std::uint32_t>(AudioClip::kMinSampleRate) ||
        rate > static_cast<std::uint32_t>(AudioClip::kMaxSampleRate))
        return ClipLoadResult::Fail(pre + "unsupported sample rate " + std::to_string(rate) + " Hz");
    const std::size_t bytesPerSample = bits / 8u;
    // The conversion loop steps by bytesPerSample and relies on frames having no gaps: 24-bit
    // stereo must declare 6. This also rules out a zero blockAlign before it is used as a divisor.
    if (blockAlign != channels * bytesPerSample)
        return ClipLoadResult::Fail(pre + "block align " + std::to_string(blockAlign) + " does not match " +
                                    std::to_string(channels) + " channels of " + std::to_string(bits) + " bits");
    if (dataSize % blockAlign != 0)
        Log::Warning(pre + "data ends inside a frame; the partial frame is dropped");

    // Dividing first drops a partial frame: 10 bytes of 16-bit stereo give 10 / 4 * 2 = 4 samples.
    const std::size_t count = dataSize / blockAlign * channels;
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + i * bytesPerSample;
        if (pcm16) {
            // The signed cast turns 0x8000 into -32768, hence -1.0, while 0x7FFF gives
            // 32767/32768, just under 1.
            samples[i] = static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f;
        } else if (pcm24) {
            // Sign-extend the 24-bit value by placing it in the top of a 32-bit word.
            const std::uint32_t raw = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                      (static_cast<std::uint32_t>(p[2]) << 16);
            // Bytes 00 00 80 become 0x80000000 after the shift, then -8388608, then -1.0. The low
            // eight bits are zero, so the division is exact.
            const std::int32_t s = static_cast<std::int32_t>(raw << 8) / 256;
            samples[i] = static_cast<float>(s) / 8388608.0f;
        } else {
            // The bits are assembled in file order and copied, not converted; NaN or infinity is
            // left for FromSamples to silence.
            const std::uint32_t raw = U32(p);
            float f;
            std::memcpy(&f, &raw, sizeof f);
            samples[i] = f;
        }
    }
    ClipPtr clip = AudioClip::FromSamples(std::string(name), channels, static_cast<int>(rate), std::move(samples));
    if (!clip) return ClipLoadResult::Fail(pre + "the decoded samples were rejected");
    return {std::move(clip), {}};
}

// Calling data() makes this wait for a clip that is still loading, so the header sizes and the
// samples describe the whole sound.
std::vector<std::uint8_t> EncodeWav(const AudioClip& clip, WavFormat format) {
    const bool pcm = format == WavFormat::Pcm16;
    const std::uint32_t bytesPerSample = pcm ? 2 : 4;
    const auto channels = static_cast<std::uint32_t>(clip.channels());
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate());
    const auto dataSize = static_cast<std::uint32_t>(clip.data().size() * bytesPerSample);

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataSize);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes of WAVE, 24 of fmt chunk and 8 of
    // data header make 36.
    PutU32(out, 36 + dataSize);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, pcm ? kTagPcm : kTagFloat);
    PutU16(out, channels);
    PutU32(out, rate);
    // Bytes per second, then bytes per frame: 44100 Hz stereo PCM16 gives 176400 and 4.
    PutU32(out, rate * channels * bytesPerSample);
    PutU16(out, channels * bytesPerSample);
    PutU16(out, bytesPerSample * 8);
    PutTag(out, "data");
    PutU32(out, dataSize);
    for (float s : clip.data()) {
        if (pcm) {
            const float scaled = std::round(s * 32768.0f);
            // Clamping comes before the integer cast, which is undefined for values out of range.
            // A sample of 1.0 scales to 32768 and is stored as 32767, while -1.0 fits exactly.
            const float clamped = scaled < -32768.0f ? -32768.0f : (scaled > 32767.0f ? 32767.0f : scaled);
            PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(clamped)));
        } else {
            std::uint32_t raw;
            std::memcpy(&raw, &s, sizeof raw);
            PutU32(out, raw);
        }
    }
    return out;
}

}  // namespace engine
