/*
 * Decodes and encodes whole sound files in memory by giving libsndfile callbacks over a byte
 * vector instead of a disk file. Decoding copies the input, opens it and checks channels and rate.
 * It then either hands the open file to a producer that a progressive clip pulls from, or reads
 * all samples at once when the frame count is not usable. Encoding writes a clip's samples into a
 * growing vector and returns it after closing. Failures come back as messages that start with the
 * sound's or clip's name.
 */
#include "engine/audiocodec/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/audio/AudioDecoders.h"

namespace engine {
namespace {

// libsndfile's virtual I/O over bytes in memory: read-only for decoding, growing for encoding.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    sf_count_t pos = 0;
    bool writable = false;

    static MemoryFile& Of(void* user) { return *static_cast<MemoryFile*>(user); }

    static sf_count_t Length(void* user) { return static_cast<sf_count_t>(Of(user).bytes.size()); }
    // Returns the new position, or -1 with the old one kept. A reader may stop exactly at the end,
    // where Read then gives 0; a writer may go beyond it.
    static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
        MemoryFile& f = Of(user);
        const auto size = static_cast<sf_count_t>(f.bytes.size());
        sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f.pos : size;
        if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
        const sf_count_t to = base + offset;
        if (to < 0 || (!f.writable && to > size)) return -1;
        f.pos = to;
        return f.pos;
    }
    static sf_count_t Read(void* ptr, sf_count_t count, void* user) {
        MemoryFile& f = Of(user);
        const auto size = static_cast<sf_count_t>(f.bytes.size());
        if (count <= 0 || f.pos >= size) return 0;
        // A short count marks the end: with 100 bytes and pos at 90, a request for 20 copies 10.
        const sf_count_t n = std::min(count, size - f.pos);
        std::memcpy(ptr, f.bytes.data() + f.pos, static_cast<std::size_t>(n));
        f.pos += n;
        return n;
    }
    static sf_count_t Write(const void* ptr, sf_count_t count, void* user) {
        MemoryFile& f = Of(user);
        if (!f.writable || count <= 0) return 0;
        const auto end = static_cast<std::size_t>(f.pos + count);
        // Grows only when the write ends past the current size, so seeking back to patch a header
        // overwrites in place and keeps what follows. The resize zeroes any gap left by a seek
        // past the end.
        if (end > f.bytes.size()) f.bytes.resize(end);
        std::memcpy(f.bytes.data() + f.pos, ptr, static_cast<std::size_t>(count));
        f.pos += count;
        return count;
    }
    static sf_count_t Tell(void* user) { return Of(user).pos; }

    static SF_VIRTUAL_IO& Io() {
        static SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
        return io;
    }
};

// An open sound file and the bytes it reads; closed when the last holder lets go.
struct OpenSound {
    // The open handle keeps a pointer to this member, so the object must stay at one address;
    // hence no copying. The destructor body closes the handle before the bytes are destroyed.
    MemoryFile file;
    SNDFILE* handle = nullptr;
    SF_INFO info{};

    OpenSound() = default;
    OpenSound(const OpenSound&) = delete;
    OpenSound& operator=(const OpenSound&) = delete;
    ~OpenSound() {
        if (handle) sf_close(handle);
    }
};

std::string Prefix(std::string_view name) { return "sound file '" + std::string(name) + "': "; }

// Pass null after a failed open: there is no handle to ask then, and libsndfile keeps that error
// globally.
std::string WhyFailed(SNDFILE* handle) {
    const char* why = sf_strerror(handle);
    return why && *why ? why : "unknown error";
}

}  // namespace

Result<double> SoundFileSeconds(std::span<const std::uint8_t> bytes, std::string_view name) {
    OpenSound sound;
    sound.file.bytes.assign(bytes.begin(), bytes.end());
    sound.handle = sf_open_virtual(&MemoryFile::Io(), SFM_READ, &sound.info, &sound.file);
    if (!sound.handle) return Error{Prefix(name) + "cannot be read: " + WhyFailed(nullptr)};
    // Guards the division below: 441000 frames at 44100 Hz give 10 seconds.
    if (sound.info.samplerate <= 0) return Error{Prefix(name) + "has no sample rate"};
    return static_cast<double>(sound.info.frames) / sound.info.samplerate;
}

ClipLoadResult DecodeSoundFile(std::span<const std::uint8_t> bytes, std::string_view name) {
    const std::string pre = Prefix(name);
    if (bytes.empty()) return ClipLoadResult::Fail(pre + "the file is empty");
    auto sound = std::make_shared<OpenSound>();
    // Copied because the producer can go on reading after the caller's span is gone.
    sound->file.bytes.assign(bytes.begin(), bytes.end());
    sound->handle = sf_open_virtual(&MemoryFile::Io(), SFM_READ, &sound->info, &sound->file);
    if (!sound->handle) return ClipLoadResult::Fail(pre + "cannot be decoded: " + WhyFailed(nullptr));
    // A copy, since sound is already reset when the progressive clip is created from these values.
    const SF_INFO info = sound->info;
    if (info.channels != 1 && info.channels != 2)
        return ClipLoadResult::Fail(pre + std::to_string(info.channels) +
                                    " channels are not supported (only mono and stereo)");
    if (info.samplerate < AudioClip::kMinSampleRate || info.samplerate > AudioClip::kMaxSampleRate)
        return ClipLoadResult::Fail(pre + "unsupported sample rate " + std::to_string(info.samplerate) + " Hz");
    // libsndfile scales integer and float data alike to [-1, 1].
    sf_command(sound->handle, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);

    // SF_COUNT_MAX is how libsndfile reports an unknown length; that and zero go to the full
    // decode further down.
    if (info.frames > 0 && info.frames < SF_COUNT_MAX) {
        ClipProducer produce = [sound](std::span<float> out, std::string& error) -> std::int64_t {
            // The read counts frames while the span counts floats: 8192 floats of stereo are 4096
            // frames. A short read without a libsndfile error is the plain end of the data, so
            // error stays untouched.
            const auto want = static_cast<sf_count_t>(out.size()) / sound->info.channels;
            const sf_count_t got = sf_readf_float(sound->handle, out.data(), want);
            if (got < want && sf_error(sound->handle) != SF_ERR_NO_ERROR) error = WhyFailed(sound->handle);
            return got;
        };
        sound.reset();  // the producer owns the file from here on
        std::string error;
        ClipPtr clip = AudioClip::Progressive(std::string(name), info.channels, info.samplerate, info.frames,
                                              std::move(produce), error);
        if (!clip) return ClipLoadResult::Fail(pre + error);
        return {std::move(clip), {}};
    }

    // No frame count in the header: decode it all here.
    std::vector<float> samples;
    std::vector<float> block(static_cast<std::size_t>(4096 * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(sound->handle, block.data(), 4096);
        if (got <= 0) break;
        // got is in frames, so a short last block adds got * channels floats and leaves out the
        // stale rest of the buffer.
        samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
    }
    if (samples.empty()) return ClipLoadResult::Fail(pre + "no sound could be decoded: " + WhyFailed(sound->handle));
    ClipPtr clip = AudioClip::FromSamples(std::string(name), info.channels, info.samplerate, std::move(samples));
    if (!clip) return ClipLoadResult::Fail(pre + "the decoded samples were rejected");
    return {std::move(clip), {}};
}

void RegisterSoundFileDecoders() {
    for (const char* ext : {"ogg", "oga", "opus", "flac", "mp3"})
        AudioDecoders::Register(ext, [](std::span<const std::uint8_t> b, std::string_view n) {
            return DecodeSoundFile(b, n);
        });
    // The built-in WAV reader is exact and fast for the common formats; libsndfile takes the rest.
    AudioDecoders::Register("wav", [](std::span<const std::uint8_t> b, std::string_view n) {
        ClipLoadResult builtIn = LoadWav(b, n);
        if (builtIn.ok()) return builtIn;
        ClipLoadResult other = DecodeSoundFile(b, n);
        if (other.ok()) return other;
        // Both readers refused the data, so the message carries both reasons.
        return ClipLoadResult::Fail(builtIn.error + "; " + other.error);
    });
}

Result<std::vector<std::uint8_t>> EncodeSoundFile(const AudioClip& clip, SoundFileFormat format, double quality) {
    const std::string pre = "encoding clip '" + clip.name() + "': ";
    SF_INFO info{};
    info.samplerate = clip.sampleRate();
    info.channels = clip.channels();
    switch (format) {
        case SoundFileFormat::Wav16: info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16; break;
        case SoundFileFormat::Flac16: info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16; break;
        case SoundFileFormat::OggVorbis: info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS; break;
    }
    MemoryFile file;
    file.writable = true;
    SNDFILE* handle = sf_open_virtual(&MemoryFile::Io(), SFM_WRITE, &info, &file);
    if (!handle) return Error{pre + WhyFailed(nullptr)};
    if (format == SoundFileFormat::OggVorbis) {
        double q = std::clamp(quality, 0.0, 1.0);
        // Has to come before the first write, because the Vorbis encoder takes its quality when it
        // is set up.
        sf_command(handle, SFC_SET_VBR_ENCODING_QUALITY, &q, sizeof q);
    }
    // Keep values the integer formats cannot hold from wrapping around.
    sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const std::span<const float> data = clip.data();
    const sf_count_t frames = clip.lengthSamples();
    // In pieces: libvorbis's analysis buffer does not take minutes of sound in one call.
    constexpr sf_count_t kPiece = 65536;
    std::string why;
    for (sf_count_t done = 0; done < frames && why.empty();) {
        const sf_count_t n = std::min(kPiece, frames - done);
        // 150000 frames go out as 65536, 65536 and 18928. A short write sets why, which ends the
        // loop.
        if (sf_writef_float(handle, data.data() + done * info.channels, n) != n) why = WhyFailed(handle);
        done += n;
    }
    // Closing flushes what the encoder still holds and completes the header through the callbacks,
    // so file must still be alive here and its bytes are taken only afterwards. It also runs after
    // a failed write, and the earlier error is the one kept.
    if (sf_close(handle) != 0 && why.empty()) why = "closing failed";
    if (!why.empty()) return Error{pre + why};
    return std::move(file.bytes);
}

}  // namespace engine
