#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace {

using engine::AudioClip;

// A producer writing RampValue(i) at frame i, that stops before frame `gate` until opened.
struct GatedRamp {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    std::int64_t next = 0;
    std::int64_t gate;

    explicit GatedRamp(std::int64_t g) : gate(g) {}
    void Open() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        cv.notify_all();
    }
    std::int64_t Produce(std::span<float> out) {
        if (next >= gate) {
            std::unique_lock lock(mutex);
            cv.wait(lock, [this] { return open; });
        }
        for (float& s : out) s = audiotest::RampValue(next++ % 4000);
        return static_cast<std::int64_t>(out.size());
    }
};

// While the background part is not decoded, a voice plays silence but keeps moving, so that
// once it is decoded the voice plays exactly what it would have played at that position.
TEST(ProgressiveClip, AVoiceAheadOfTheDecoderIsSilentButKeepsItsPlace) {
    constexpr int kRate = 8000;
    {
        // Leaves non-zero bytes in the heap where the clip's unfilled buffer is likely to land.
        std::vector<float> dirty(3 * kRate, 0.75f);
    }
    auto ramp = std::make_shared<GatedRamp>(kRate);
    // However the test ends, the loader must be let go before the clip's destructor joins it.
    struct OpenOnExit {
        GatedRamp& r;
        ~OpenOnExit() { r.Open(); }
    } openOnExit{*ramp};
    std::string error;
    engine::ClipPtr clip = AudioClip::Progressive(
        "song", 1, kRate, 3 * kRate, [ramp](std::span<float> out, std::string&) { return ramp->Produce(out); },
        error, 1.0);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->loadedFrames(), kRate) << "the first second is decoded before the clip is returned";
    EXPECT_FALSE(clip->isLoaded());

    engine::Mixer mixer({kRate, 8});
    const engine::VoiceId v = mixer.Play(clip);
    const auto first = audiotest::Left(audiotest::RenderFrames(mixer, kRate + kRate / 2, 80));
    for (int i = 0; i < kRate; ++i) ASSERT_FLOAT_EQ(first[i], audiotest::RampValue(i % 4000)) << i;
    for (int i = kRate; i < kRate + kRate / 2; ++i) ASSERT_EQ(first[i], 0.0f) << i;
    EXPECT_EQ(mixer.Status(v)->frame, kRate + kRate / 2);

    ramp->Open();
    clip->WaitUntilLoaded();
    const auto rest = audiotest::Left(audiotest::RenderFrames(mixer, kRate, 80));
    for (int i = 0; i < kRate; ++i)
        ASSERT_FLOAT_EQ(rest[i], audiotest::RampValue((kRate + kRate / 2 + i) % 4000)) << i;
    EXPECT_EQ(clip->data().size(), static_cast<std::size_t>(3 * kRate));
}

TEST(ProgressiveClip, ShortSoundsDecodeAtOnceAndFailuresAreReported) {
    std::string error;
    int calls = 0;
    auto clip = AudioClip::Progressive(
        "blip", 2, 48000, 1000,
        [&calls](std::span<float> out, std::string&) {
            ++calls;
            std::fill(out.begin(), out.end(), 0.25f);
            return static_cast<std::int64_t>(out.size() / 2);
        },
        error);
    ASSERT_TRUE(clip) << error;
    EXPECT_TRUE(clip->isLoaded());
    EXPECT_EQ(calls, 1);

    auto nothing = AudioClip::Progressive(
        "broken", 1, 48000, 96000,
        [](std::span<float>, std::string& why) {
            why = "bad packet";
            return std::int64_t{0};
        },
        error);
    EXPECT_EQ(nothing, nullptr);
    EXPECT_NE(error.find("broken"), std::string::npos);
    EXPECT_NE(error.find("bad packet"), std::string::npos);

    EXPECT_EQ(AudioClip::Progressive("wide", 6, 48000, 10, [](std::span<float>, std::string&) { return 0; }, error),
              nullptr);
    EXPECT_NE(error.find("6 channels"), std::string::npos);
    EXPECT_EQ(AudioClip::Progressive("huge", 2, 48000, std::int64_t{1} << 40,
                                     [](std::span<float>, std::string&) { return 0; }, error),
              nullptr);
}

// Dropping a clip while its loader is still blocked in the producer must not hang or crash.
TEST(ProgressiveClip, DestroyingALoadingClipStopsItsLoader) {
    auto ramp = std::make_shared<GatedRamp>(48000);
    std::string error;
    auto clip = AudioClip::Progressive(
        "left", 1, 48000, 48000 * 10, [ramp](std::span<float> out, std::string&) { return ramp->Produce(out); },
        error);
    ASSERT_TRUE(clip);
    ramp->Open();  // the loader finishes its chunk, sees the stop flag and leaves
    clip.reset();
}

}  // namespace
