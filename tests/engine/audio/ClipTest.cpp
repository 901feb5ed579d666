/*
 * Checks how clips are built from samples, how WAV bytes are written and read, and how a decoder
 * is chosen by file extension. WAV input is assembled byte by byte from small helpers that nest:
 * fields make a fmt body, bodies become chunks, and chunks are wrapped in a RIFF header. A test
 * can therefore falsify one field and leave the rest valid. Sample values are mostly chosen to be
 * exact in both the file format and float, so results are compared for equality. Failures are
 * expected as a null clip with an error text or a log entry, not as exceptions.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecoders.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioDecoders;
using engine::LoadWav;
using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits with the low byte first, as RIFF stores numbers: 0x1234 becomes 34 12.
// Higher bits are dropped.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(Bytes& b, std::uint32_t v) {
    // Low half first, so 0x01020304 becomes 04 03 02 01.
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Reads exactly four characters, so shorter tags must be padded by the caller, as in "fmt " with
// its space.
void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}
// The declared size is separate from the body so that a test can declare more than it supplies. No
// pad byte is added for odd sizes; the caller puts it in the body and leaves it out of the size.
void Chunk(Bytes& b, const char* tag, const Bytes& body, std::uint32_t declaredSize) {
    PutTag(b, tag);
    Put32(b, declaredSize);
    b.insert(b.end(), body.begin(), body.end());
}

// The 16-byte body of a fmt chunk. Byte rate and block align are derived to agree with the other
// fields: 16-bit stereo at 8000 Hz gives 32000 and 4. Block align sits at bytes 12 and 13.
Bytes Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    Bytes f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * channels * bits / 8);
    Put16(f, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(f, bits);
    return f;
}

// A RIFF/WAVE file made of the given chunks; the RIFF size is left as the writer would set it.
Bytes Riff(const Bytes& chunks) {
    Bytes b;
    PutTag(b, "RIFF");
    // The size counts what follows it: the 4 bytes of "WAVE" and the chunks, but not the "RIFF"
    // tag or the size field.
    Put32(b, static_cast<std::uint32_t>(4 + chunks.size()));
    PutTag(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

// A minimal file with true sizes, fmt ahead of data, so that any error comes from the fmt fields a
// test passes in.
Bytes Wav(const Bytes& fmt, const Bytes& data) {
    Bytes c;
    Chunk(c, "fmt ", fmt, static_cast<std::uint32_t>(fmt.size()));
    Chunk(c, "data", data, static_cast<std::uint32_t>(data.size()));
    return Riff(c);
}

TEST(AudioClip, FromSamplesDescribesTheClip) {
    auto clip = AudioClip::FromSamples("hit", 2, 44100, std::vector<float>(2 * 22050, 0.25f));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "hit");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), 44100);
    // Length counts frames, not values: 44100 values in stereo are 22050 frames, or half a second
    // at 44100 Hz. data() holds all the values.
    EXPECT_EQ(clip->lengthSamples(), 22050);
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
    EXPECT_EQ(clip->data().size(), 44100u);
}

TEST(AudioClip, FromSamplesRejectsBadShapesWithAReason) {
    struct Case {
        int channels, rate;
        std::size_t samples;
        const char* fragment;
    };
    // The last case has 5 values for 2 channels, which leaves half a frame over.
    for (const Case& c : {Case{3, 48000, 6, "3 channels"}, Case{0, 48000, 0, "0 channels"},
                          Case{1, 0, 4, "sample rate 0"}, Case{2, 10'000'000, 4, "sample rate 10000000"},
                          Case{2, 48000, 5, "whole number"}}) {
        engine::LogCapture log;
        EXPECT_EQ(AudioClip::FromSamples("bad", c.channels, c.rate, std::vector<float>(c.samples)), nullptr);
        EXPECT_TRUE(log.Contains(c.fragment)) << log.Text();
        EXPECT_TRUE(log.Contains("'bad'")) << log.Text();
    }
}

TEST(AudioClip, NonFiniteSamplesBecomeSilence) {
    engine::LogCapture log;
    const float inf = std::numeric_limits<float>::infinity();
    auto clip = AudioClip::FromSamples("n", 1, 48000, std::vector<float>{0.5f, std::nanf(""), -inf, 0.25f});
    ASSERT_TRUE(clip);
    // Bad samples are zeroed in place, so the clip keeps its length and the good samples keep
    // their positions.
    EXPECT_EQ(std::vector<float>(clip->data().begin(), clip->data().end()), (std::vector<float>{0.5f, 0, 0, 0.25f}));
    EXPECT_TRUE(log.Contains("2 non-finite")) << log.Text();
}

TEST(Wav, RoundTripsThroughBothWriterFormats) {
    // Multiples of 1/32768 survive 16-bit quantisation exactly, so both formats must match.
    std::vector<float> samples;
    // Runs from -1.0 to 0.875 in steps of 0.125. It stops short of +1.0, which 16-bit PCM cannot
    // hold.
    for (int i = -8; i < 8; ++i) samples.push_back(static_cast<float>(i * 4096) / 32768.0f);
    // The same sixteen values serve as 16 mono frames or 8 stereo frames.
    for (int channels : {1, 2}) {
        for (auto format : {engine::WavFormat::Pcm16, engine::WavFormat::Float32}) {
            auto clip = AudioClip::FromSamples("rt", channels, 22050, samples);
            ASSERT_TRUE(clip);
            auto bytes = engine::EncodeWav(*clip, format);
            auto back = LoadWav(bytes, "rt");
            ASSERT_TRUE(back) << back.error;
            EXPECT_EQ(back.clip->channels(), channels);
            EXPECT_EQ(back.clip->sampleRate(), 22050);
            EXPECT_EQ(std::vector<float>(back.clip->data().begin(), back.clip->data().end()), samples);
        }
    }
}

TEST(Wav, Pcm16WriterClampsAndRounds) {
    // 16-bit samples run from -32768 to 32767, so 2.0 and 1.0 both end at 32767 and -2.0 at
    // -32768, which reads back as -1.0. The last value is 0.4 of a step and rounds to 0.
    auto clip = AudioClip::FromSamples("c", 1, 8000, std::vector<float>{2.0f, -2.0f, 1.0f, 0.4f / 32768.0f});
    auto back = LoadWav(engine::EncodeWav(*clip, engine::WavFormat::Pcm16));
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(std::vector<float>(back.clip->data().begin(), back.clip->data().end()),
              (std::vector<float>{32767.0f / 32768.0f, -1.0f, 32767.0f / 32768.0f, 0.0f}));
}

TEST(Wav, Reads24BitExtensibleAndSkipsOtherChunks) {
    // 24-bit stereo in an extensible header, with an odd-sized LIST chunk (padded) before data.
    Bytes fmt = Fmt(0xFFFE, 2, 48000, 24);
    Put16(fmt, 22);      // extension size
    Put16(fmt, 24);      // valid bits
    Put32(fmt, 3);       // channel mask
    // The header's own tag, 0xFFFE, only says that the real format is here.
    Put16(fmt, 1);       // sub-format: PCM
    // The fields so far take 26 bytes; zeros fill the chunk up to its declared 40.
    fmt.resize(40, 0);   // rest of the GUID
    // Low byte first: 00 00 40 is 0x400000, and 4194304 / 8388608 is 0.5. The top bit is the sign,
    // so 0xC00000 is -0.5 and 0x800001 is -8388607.
    Bytes data = {0x00, 0x00, 0x40,   0x00, 0x00, 0xC0,    // +0.5, -0.5
                  0xFF, 0xFF, 0x7F,   0x01, 0x00, 0x80};   // max, min+1
    Bytes chunks;
    Chunk(chunks, "fmt ", fmt, 40);
    // The pad byte is not in the declared size. A reader that moved on by 3 would start one byte
    // early and miss the data tag.
    Chunk(chunks, "LIST", Bytes{'a', 'b', 'c', 0}, 3);  // 3 bytes + 1 pad byte
    Chunk(chunks, "data", data, static_cast<std::uint32_t>(data.size()));
    auto r = LoadWav(Riff(chunks), "x24");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->lengthSamples(), 2);
    EXPECT_EQ(std::vector<float>(r.clip->data().begin(), r.clip->data().end()),
              (std::vector<float>{0.5f, -0.5f, 8388607.0f / 8388608.0f, -8388607.0f / 8388608.0f}));
}

TEST(Wav, MalformedFilesFailNamingTheProblem) {
    const Bytes pcm = {0, 0, 0, 0};
    // Five bytes where a chunk header needs eight: the tag and only the first byte of its size.
    Bytes truncatedChunkHeader = Riff({'f', 'm', 't', ' ', 16});
    Bytes shortFmt;
    // The size is honest, but 10 bytes cannot hold the 16 bytes of fmt fields.
    Chunk(shortFmt, "fmt ", Bytes(10, 0), 10);
    Bytes onlyFmt;
    Chunk(onlyFmt, "fmt ", Fmt(1, 1, 8000, 16), 16);
    Bytes onlyData;
    Chunk(onlyData, "data", pcm, 4);
    Bytes badAlign = Fmt(1, 2, 8000, 16);
    // Overwrites the low byte of block align, which is 4 for 16-bit stereo, so that it contradicts
    // the channels and bits.
    badAlign[12] = 3;

    struct Case {
        const char* what;
        Bytes bytes;
        // Text the error must contain, so a case cannot pass by failing for a different reason.
        const char* fragment;
    };
    // The adpcm entry also pins an order: 4 bits in one channel give a block align of 0, yet the
    // error must be about the format tag.
    const std::vector<Case> cases = {
        {"empty", {}, "truncated header"},
        {"eleven bytes", Bytes(11, 0), "truncated header"},
        {"not riff", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF/WAVE"},
        {"cut chunk header", truncatedChunkHeader, "truncated header"},
        {"short fmt", Riff(shortFmt), "truncated header"},
        {"no data", Riff(onlyFmt), "no data chunk"},
        {"no fmt", Riff(onlyData), "no fmt chunk"},
        {"8-bit", Wav(Fmt(1, 1, 8000, 8), pcm), "unsupported format: 8-bit integer PCM"},
        {"32-bit int", Wav(Fmt(1, 1, 8000, 32), pcm), "unsupported format: 32-bit integer PCM"},
        {"double", Wav(Fmt(3, 1, 8000, 64), Bytes(8, 0)), "unsupported format: 64-bit float"},
        {"adpcm", Wav(Fmt(2, 1, 8000, 4), pcm), "unsupported format: format tag 2"},
        {"6 channels", Wav(Fmt(1, 6, 8000, 16), Bytes(12, 0)), "unsupported channel count 6"},
        {"rate 0", Wav(Fmt(1, 1, 0, 16), pcm), "unsupported sample rate 0"},
        {"block align", Wav(badAlign, pcm), "block align 3"},
    };
    for (const Case& c : cases) {
        auto r = LoadWav(c.bytes, "bad.wav");
        EXPECT_FALSE(r) << c.what;
        EXPECT_EQ(r.clip, nullptr);
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.what << ": " << r.error;
        EXPECT_NE(r.error.find("'bad.wav'"), std::string::npos) << c.what << ": " << r.error;
    }
}

TEST(Wav, DataShorterThanDeclaredIsReadToTheLastWholeFrame) {
    Bytes chunks;
    Chunk(chunks, "fmt ", Fmt(1, 2, 8000, 16), 16);
    // 400 bytes would be 100 frames of 4 bytes. The 6 present hold one whole frame, 0x4000 and
    // 0xC000 (0.5 and -0.5), and half of another, which is dropped. Unlike a bad header, this
    // still loads, with warnings.
    Chunk(chunks, "data", Bytes{0x00, 0x40, 0x00, 0xC0, 0x00, 0x20}, 400);  // 1.5 frames of 100
    engine::LogCapture log;
    auto r = LoadWav(Riff(chunks), "cut");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->lengthSamples(), 1);
    EXPECT_EQ(r.clip->data()[0], 0.5f);
    EXPECT_EQ(r.clip->data()[1], -0.5f);
    EXPECT_TRUE(log.Contains("declares 400 bytes but only 6")) << log.Text();
    EXPECT_TRUE(log.Contains("partial frame")) << log.Text();
}

TEST(AudioDecoders, ChoosesTheDecoderByExtension) {
    EXPECT_TRUE(AudioDecoders::IsRegistered("wav"));
    // Neither the leading dot nor the case matters in a lookup.
    EXPECT_TRUE(AudioDecoders::IsRegistered(".WAV"));

    int calls = 0;
    // The clip gets one sample per input byte, so its length shows that the whole input reached
    // the decoder, and its name shows what name was passed.
    AudioDecoders::Register(".Tone", [&calls](std::span<const std::uint8_t> bytes, std::string_view name) {
        ++calls;
        return engine::ClipLoadResult{AudioClip::FromSamples(std::string(name), 1, 8000,
                                                             std::vector<float>(bytes.size(), 0.5f)),
                                      {}};
    });
    const Bytes three(3, 0);
    auto tone = AudioDecoders::Decode("sfx/beep.TONE", three);
    ASSERT_TRUE(tone) << tone.error;
    EXPECT_EQ(calls, 1);
    // The decoder is given the file's stem, without folder or extension.
    EXPECT_EQ(tone.clip->name(), "beep");
    EXPECT_EQ(tone.clip->lengthSamples(), 3);
    const auto exts = AudioDecoders::Extensions();
    // Extensions are listed in the normalised form, ".Tone" as "tone".
    EXPECT_NE(std::find(exts.begin(), exts.end(), "tone"), exts.end());

    auto clip = AudioClip::FromSamples("x", 1, 8000, std::vector<float>{0.5f});
    auto wav = AudioDecoders::Decode("music/song.wav", engine::EncodeWav(*clip));
    ASSERT_TRUE(wav) << wav.error;
    EXPECT_EQ(wav.clip->name(), "song");

    auto unknown = AudioDecoders::Decode("song.mp9", three);
    EXPECT_FALSE(unknown);
    // No decoder ran here, so the error quotes the path as given. In the failing case below the
    // decoder reports the error and knows just the stem.
    EXPECT_NE(unknown.error.find("'song.mp9'"), std::string::npos) << unknown.error;
    EXPECT_NE(unknown.error.find("no decoder for extension 'mp9'"), std::string::npos) << unknown.error;

    auto failing = AudioDecoders::Decode("broken.wav", three);
    EXPECT_FALSE(failing);
    EXPECT_NE(failing.error.find("'broken'"), std::string::npos) << failing.error;

    engine::LogCapture log;
    // An empty extension and a null decoder are each refused with an error in the log, and "ogg"
    // stays unregistered.
    AudioDecoders::Register("", [](std::span<const std::uint8_t>, std::string_view) { return engine::ClipLoadResult{}; });
    AudioDecoders::Register("ogg", nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_FALSE(AudioDecoders::IsRegistered("ogg"));
}

TEST(AudioDecoders, LoadsFilesAndNamesUnreadableOnes) {
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("tovarin_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto clip = AudioClip::FromSamples("x", 2, 16000, std::vector<float>{0.25f, -0.25f});
    const auto bytes = engine::EncodeWav(*clip, engine::WavFormat::Pcm16);
    {
        // The stream is a temporary, destroyed at the end of the statement, so the file is flushed
        // and closed before LoadFile opens it.
        std::ofstream(dir / "Kick.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    auto loaded = AudioDecoders::LoadFile(dir / "Kick.wav");
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.clip->name(), "Kick");
    // -0.25 is -8192 / 32768, so it survives the 16-bit file exactly.
    EXPECT_EQ(loaded.clip->data()[1], -0.25f);

    auto missing = AudioDecoders::LoadFile(dir / "none.wav");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("none.wav"), std::string::npos) << missing.error;
    std::filesystem::remove_all(dir);
}

}  // namespace
