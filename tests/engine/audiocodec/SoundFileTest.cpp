/*
 * Encodes generated clips to sound files in memory, decodes them through the registered decoders,
 * and compares length, rate, channels and samples with the source. Damaged, cut and six-channel
 * files go the same way to check the error text or what is kept of the sound. Decoding may go on
 * in the background after a clip is returned, so the tests read samples through data(), which
 * waits for the rest. The last test writes an encoded file to a temporary folder and loads it as a
 * resource through a full runtime.
 */
#include "engine/audiocodec/SoundFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioDecoders.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

// libsndfile 1.2.0 leaks its Vorbis header state when an OGG file ends inside its headers;
// the leak is in the library, not ours, so the leak checker is told to let that one pass.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

namespace {

using engine::AudioClip;
using engine::AudioDecoders;
using engine::ClipPtr;
using engine::SoundFileFormat;
using Bytes = std::vector<std::uint8_t>;

// A sine of `hz` (left) and of 1.5 × `hz` (right, stereo only) at amplitude 0.5.
ClipPtr Sine(int channels, int rate, double seconds, double hz = 440.0) {
    const auto frames = static_cast<std::int64_t>(seconds * rate);
    std::vector<float> s;
    for (std::int64_t i = 0; i < frames; ++i) {
        // Time comes from the frame index, not from a running sum, so rounding does not build up
        // over a long clip.
        const double t = static_cast<double>(i) / rate;
        s.push_back(static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * t)));
        // Samples are interleaved. The different pitch on the right makes swapped or merged
        // channels show up as large errors.
        if (channels == 2) s.push_back(static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1.5 * hz * t)));
    }
    return AudioClip::FromSamples("sine", channels, rate, std::move(s));
}

// A failed encode is recorded with EXPECT and gives empty bytes, because gtest's ASSERT macros
// return without a value and cannot be used in a function that returns one.
Bytes Encode(const AudioClip& clip, SoundFileFormat format) {
    auto bytes = engine::EncodeSoundFile(clip, format, 0.6);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.ok() ? *bytes : Bytes{};
}

// Registers the decoders once, before the first test of this fixture; the Decode calls in its
// tests depend on it.
struct Decoders : ::testing::Test {
    static void SetUpTestSuite() { engine::RegisterSoundFileDecoders(); }
};

struct FormatCase {
    SoundFileFormat format;
    const char* file;
    int channels;
    int rate;
    double maxError;  ///< largest difference from the written sample
    double maxRms;    ///< root-mean-square difference
};

// Three seconds is long enough to take the background-loading path.
TEST_F(Decoders, EachFormatGivesBackTheLengthRateAndSamplesWritten) {
    // The 16-bit formats may be off by one step, 1/32768 or about 0.00003, plus a little for float
    // rounding. The upper-case extension has to be recognised as well and still give the name
    // "tone".
    const FormatCase cases[] = {
        {SoundFileFormat::Wav16, "tone.wav", 1, 44100, 1.0 / 32768 + 1e-6, 1.0 / 32768},
        {SoundFileFormat::Wav16, "tone.WAV", 2, 48000, 1.0 / 32768 + 1e-6, 1.0 / 32768},
        {SoundFileFormat::Flac16, "tone.flac", 1, 22050, 1.0 / 32768 + 1e-6, 1.0 / 32768},
        {SoundFileFormat::Flac16, "tone.flac", 2, 44100, 1.0 / 32768 + 1e-6, 1.0 / 32768},
        // Vorbis is lossy: the shape must survive, not the exact values.
        {SoundFileFormat::OggVorbis, "tone.ogg", 1, 44100, 0.1, 0.01},
        {SoundFileFormat::OggVorbis, "tone.ogg", 2, 48000, 0.1, 0.01},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.channels) + " ch " + std::to_string(c.rate));
        ClipPtr original = Sine(c.channels, c.rate, 3.0);
        ASSERT_TRUE(original);
        const Bytes bytes = Encode(*original, c.format);
        engine::ClipLoadResult r = AudioDecoders::Decode(c.file, bytes);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.clip->name(), "tone");
        EXPECT_EQ(r.clip->channels(), c.channels);
        EXPECT_EQ(r.clip->sampleRate(), c.rate);
        EXPECT_EQ(r.clip->lengthSamples(), original->lengthSamples());
        const auto got = r.clip->data();  // waits for the background part
        const auto want = original->data();
        ASSERT_EQ(got.size(), want.size());
        // The two measures catch different faults: the largest difference finds a single click,
        // and the root mean square finds a small error spread over the whole clip.
        double worst = 0, sum = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const double d = std::abs(static_cast<double>(got[i]) - want[i]);
            worst = std::max(worst, d);
            sum += d * d;
        }
        EXPECT_LE(worst, c.maxError);
        EXPECT_LE(std::sqrt(sum / static_cast<double>(got.size())), c.maxRms);
        EXPECT_TRUE(r.clip->isLoaded());
    }
}

TEST_F(Decoders, BadFilesFailWithAMessageNamingThem) {
    ClipPtr tone = Sine(2, 44100, 0.5);
    const Bytes ogg = Encode(*tone, SoundFileFormat::OggVorbis);
    const Bytes flac = Encode(*tone, SoundFileFormat::Flac16);
    Bytes garbage(5000);
    // A repeatable pattern instead of random bytes. The remainder is at most 250 and so fits a
    // byte: index 1 gives 138, and the sequence repeats every 251 bytes.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    struct BadCase {
        const char* file;
        Bytes bytes;
    };
    // The cut files start correctly, so they get past a check of the first bytes. 30 bytes of FLAC
    // end inside the stream information block, and 60 bytes of Ogg end just after the first page,
    // before the remaining Vorbis headers.
    const BadCase cases[] = {
        {"empty.ogg", {}},
        {"noise.ogg", garbage},
        {"noise.flac", garbage},
        {"noise.wav", garbage},
        {"head.ogg", Bytes(ogg.begin(), ogg.begin() + 60)},
        {"head.flac", Bytes(flac.begin(), flac.begin() + 30)},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.file);
        engine::ClipLoadResult r = AudioDecoders::Decode(c.file, c.bytes);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.clip, nullptr);
        // The message is searched for the name without its extension, for example "head" for
        // head.ogg.
        const std::string stem = std::filesystem::path(c.file).stem().string();
        EXPECT_NE(r.error.find(stem), std::string::npos) << r.error;
    }
}

// A file cut off in the middle still gives its first part; the rest is silent and the clip
// keeps the length its header promised, so positions and timing stay those of the song.
TEST_F(Decoders, AFileCutInTheMiddleKeepsWhatWasDecoded) {
    ClipPtr tone = Sine(1, 44100, 4.0);
    Bytes flac = Encode(*tone, SoundFileFormat::Flac16);
    flac.resize(flac.size() / 2);
    engine::LogCapture log;
    engine::ClipLoadResult r = AudioDecoders::Decode("cut.flac", flac);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.clip->lengthSamples(), tone->lengthSamples());
    // data() has to come before the log check: it waits for the background part, where the cut may
    // be found.
    const auto got = r.clip->data();
    const auto want = tone->data();
    EXPECT_NEAR(got[1000], want[1000], 1e-4);
    // The original's last sample is about -0.03, so an exact zero shows that the missing part was
    // filled with silence.
    EXPECT_EQ(got.back(), 0.0f);
    EXPECT_TRUE(log.Contains("the rest is silent")) << log.Text();
}

TEST_F(Decoders, MoreThanTwoChannelsAreRefused) {
    // A six-channel 16-bit WAV: the built-in reader refuses it, and so must libsndfile's path.
    std::vector<float> six(6 * 1000, 0.1f);
    Bytes wav;
    // Appends the low n bytes of v, lowest first, as WAV needs: put(48000, 4) writes 80 BB 00 00
    // in hex.
    auto put = [&wav](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) wav.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
    };
    auto tag = [&wav](const char* t) { wav.insert(wav.end(), t, t + 4); };
    const std::uint32_t dataSize = static_cast<std::uint32_t>(six.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus 12000 bytes of samples. One frame is 6 × 2 = 12 bytes,
    // which also gives the byte rate of 48000 × 12.
    tag("RIFF"), put(36 + dataSize, 4), tag("WAVE"), tag("fmt "), put(16, 4), put(1, 2), put(6, 2), put(48000, 4),
        put(48000 * 12, 4), put(12, 2), put(16, 2), tag("data"), put(dataSize, 4);
    for (float s : six) put(static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767)), 2);
    engine::ClipLoadResult r = AudioDecoders::Decode("surround.wav", wav);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("6 channels"), std::string::npos) << r.error;
}

TEST(SoundFileContent, PackagedOggLoadsThroughTheContentStore) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() /
                          ("tovarin-soundfile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A failed ASSERT leaves the test before the cleanup at its end, so a folder from an earlier
    // run may still be here.
    fs::remove_all(root);
    fs::create_directories(root / "content" / "Charts" / "Demo");
    const Bytes ogg = Encode(*Sine(2, 44100, 1.0), SoundFileFormat::OggVorbis);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the runtime looks for it.
    std::ofstream(root / "content" / "Charts" / "Demo" / "audio.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
    {
        // The block ends the clip and then the runtime before the folder under them is deleted.
        engine::RuntimeOptions o;
        o.backend = std::make_unique<engine::HeadlessBackend>();
        o.dataFolder = root / "data";
        o.content.root = root / "content";
        engine::Runtime rt(std::move(o));
        // The path is relative to the content root and has no extension.
        auto clip = engine::Resources::Load<AudioClip>("Charts/Demo/audio");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->lengthSamples(), 44100);
        EXPECT_EQ(clip->channels(), 2);
    }
    fs::remove_all(root);
}

}  // namespace
