/*
 * Checks the mixer's output frame by frame without a sound device: the tests play generated clips,
 * pull interleaved stereo frames out of the mixer, and compare them with values worked out from
 * the frame number. RampValue(k) gives what a ramp clip holds at frame k, so a late start, a
 * skipped frame or a bad wrap shows up as a wrong value. The mixer's clock advances by the frames
 * rendered, so the order of Play, render and control calls decides each result. The last test
 * moves rendering to a second thread while the main thread changes voices.
 */
#include "engine/audio/Mixer.h"

#include "AudioTestUtil.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

namespace {

using audiotest::RampValue;
using audiotest::RenderFrames;
using engine::Mixer;
using engine::VoiceParams;

VoiceParams At(std::int64_t startSample) {
    VoiceParams p;
    p.startSample = startSample;
    return p;
}

TEST(Mixer, ScheduledVoiceStartsAtItsExactSampleInsideABlock) {
    // Start samples at a block start, inside a block, on a block's last frame, right after it,
    // and already in the past when the first block renders (which starts at once).
    struct Case {
        std::int64_t start;
        std::int64_t expectedFirst;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{333, 333}, Case{479, 479}, Case{480, 480}, Case{1000, 1000},
                         Case{VoiceParams::kStartNow, 0}}) {
        // A new mixer for each case puts the clock back at 0, so start samples and output frames
        // are the same numbers. 1600 frames in blocks of 480 make three full blocks and one of
        // 160; a start at 479 plays one frame in the first block and the other 99 in the second.
        Mixer m;
        auto clip = audiotest::Ramp(100, 2);
        ASSERT_TRUE(m.Play(clip, At(c.start)).valid());
        const auto out = RenderFrames(m, 1600, 480);
        for (std::int64_t f = 0; f < 1600; ++f) {
            const std::int64_t k = f - c.expectedFirst;
            const float want = k >= 0 && k < 100 ? RampValue(k) : 0.0f;
            ASSERT_EQ(out[f * 2], want) << "start " << c.start << " frame " << f;
            // The ramp's right channel is the negated left. In silence -want is -0.0f, which still
            // compares equal to 0.0f.
            ASSERT_EQ(out[f * 2 + 1], -want) << "start " << c.start << " frame " << f;
        }
        EXPECT_EQ(m.activeVoices(), 0);
    }
}

// The clock stands at 960 when a start at 100 is asked for. The voice begins late but from clip
// frame 0; the 860 missed samples are not skipped in the clip.
TEST(Mixer, PastScheduleAfterRenderingStartsWithTheNextBlock) {
    Mixer m;
    RenderFrames(m, 960);
    m.Play(audiotest::Ramp(10), At(100));
    const auto out = audiotest::Left(RenderFrames(m, 20));
    EXPECT_EQ(out[0], RampValue(0));
    EXPECT_EQ(out[9], RampValue(9));
    EXPECT_EQ(out[10], 0.0f);
}

TEST(Mixer, DspClockCountsExactlyTheFramesRendered) {
    Mixer m(engine::MixerSettings{44100});
    std::vector<float> buf(2 * 1000);
    std::int64_t total = 0;
    // The zero-length block must leave the clock alone, and the buffer fits the largest block,
    // 1000 stereo frames. The total ends at 2001.
    for (std::size_t n : {1u, 7u, 480u, 1000u, 0u, 513u}) {
        m.Render(buf.data(), n);
        total += static_cast<std::int64_t>(n);
        ASSERT_EQ(m.dspSamples(), total);
        // Compared exactly, so the time has to come from the whole sample count; adding up rounded
        // block lengths in seconds could differ in the last bits.
        ASSERT_EQ(m.dspTime(), static_cast<double>(total) / 44100.0);
    }
    EXPECT_EQ(m.SecondsToSamples(1.5), 66150);
}

// Blocks of 13 frames against a loop of 7 make the block edges fall on every position of the loop
// in turn, and one block holds more than one wrap.
TEST(Mixer, LoopWrapsExactlyAcrossOddBlocks) {
    for (int channels : {1, 2}) {
        Mixer m;
        VoiceParams p;
        p.loop = true;
        auto id = m.Play(audiotest::Ramp(7, channels), p);
        const auto out = RenderFrames(m, 1000, 13);
        for (std::size_t f = 0; f < 1000; ++f) {
            ASSERT_EQ(out[2 * f], RampValue(static_cast<std::int64_t>(f % 7))) << f;
            // A mono clip goes to both sides unchanged, while the stereo ramp has its right side
            // negated.
            ASSERT_EQ(out[2 * f + 1], (channels == 2 ? -1 : 1) * RampValue(static_cast<std::int64_t>(f % 7))) << f;
        }
        ASSERT_TRUE(m.Status(id));
        EXPECT_EQ(m.Status(id)->frame, 1000 % 7);
        // Turning the loop off lets the voice finish its current pass and end.
        m.SetLoop(id, false);
        // 1000 = 142 × 7 + 6, so the voice stands on frame 6, the last of its pass: tail[0] plays
        // it and tail[1] is already silent.
        const auto tail = audiotest::Left(RenderFrames(m, 10));
        EXPECT_EQ(tail[0], RampValue(1000 % 7));
        EXPECT_EQ(tail[7 - 1000 % 7], 0.0f);
        EXPECT_FALSE(m.IsActive(id));
    }
}

TEST(Mixer, PauseHoldsThePositionAndResumeContinuesFromIt) {
    Mixer m;
    auto id = m.Play(audiotest::Ramp(100));
    auto a = audiotest::Left(RenderFrames(m, 30, 480));
    EXPECT_EQ(a[29], RampValue(29));
    ASSERT_TRUE(m.Pause(id));
    auto silent = RenderFrames(m, 500);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float s) { return s == 0.0f; }));
    EXPECT_EQ(m.Status(id)->frame, 30);
    EXPECT_TRUE(m.Status(id)->paused);
    ASSERT_TRUE(m.Resume(id));
    // 30 of the 100 frames were played before the pause, so 70 remain and b[70] is the first
    // silent one. The 500 paused frames must not count towards the position.
    auto b = audiotest::Left(RenderFrames(m, 80, 17));
    for (int i = 0; i < 70; ++i) ASSERT_EQ(b[i], RampValue(30 + i)) << i;
    EXPECT_EQ(b[70], 0.0f);
    EXPECT_FALSE(m.IsActive(id));
}

TEST(Mixer, PausedScheduledVoiceKeepsItsSchedule) {
    Mixer m;
    auto id = m.Play(audiotest::Ramp(10), At(600));
    m.Pause(id);
    RenderFrames(m, 480);
    m.Resume(id);
    // This render covers samples 480 to 959, so the start at 600 falls on index 120. Pausing
    // before the start must neither move the schedule nor use up clip frames.
    auto out = audiotest::Left(RenderFrames(m, 480));
    EXPECT_EQ(out[119], 0.0f);
    EXPECT_EQ(out[120], RampValue(0));
}

// Every render here takes frames from the same 100-frame voice, five in all, so it is still
// playing at each check. The exact comparisons hold because multiplying by 0.5 only changes the
// exponent and adds no rounding.
TEST(Mixer, VolumesScaleAndTheOutputIsClamped) {
    Mixer m;
    VoiceParams half;
    half.volume = 0.5f;
    auto id = m.Play(audiotest::Constant(100, 0.5f), half);
    EXPECT_EQ(RenderFrames(m, 1)[0], 0.25f);
    m.SetVolume(id, 0.2f);
    EXPECT_EQ(RenderFrames(m, 1)[1], 0.5f * 0.2f);
    m.SetMasterVolume(0.5f);
    EXPECT_EQ(RenderFrames(m, 1)[0], 0.5f * 0.2f * 0.5f);
    // NaN fails every ordered comparison, so it needs the same care as a negative volume: both
    // must be stored as 0, not just sound silent.
    for (float bad : {-1.0f, std::nanf("")}) {
        m.SetVolume(id, bad);
        EXPECT_EQ(RenderFrames(m, 1)[0], 0.0f) << bad;
        EXPECT_EQ(m.Status(id)->volume, 0.0f);
    }
    m.StopAll();
    m.SetMasterVolume(1.0f);

    // Three voices of +0.8 / -0.8 sum to ±2.4 and must come out as exactly ±1.
    std::vector<float> loud;
    for (int i = 0; i < 10; ++i) loud.insert(loud.end(), {0.8f, -0.8f});
    auto stereo = engine::AudioClip::FromSamples("loud", 2, 48000, loud);
    for (int i = 0; i < 3; ++i) m.Play(stereo);
    const auto out = RenderFrames(m, 10);
    for (std::size_t f = 0; f < 10; ++f) {
        EXPECT_EQ(out[2 * f], 1.0f);
        EXPECT_EQ(out[2 * f + 1], -1.0f);
    }
}

TEST(Mixer, FinishedVoicesFreeTheirSlotAndTheGameThreadDropsTheClip) {
    // With a single voice, a slot that is not given back makes the next Play fail, and a new voice
    // has to take over the old one's slot.
    Mixer m(engine::MixerSettings{48000, 1});
    auto clip = audiotest::Ramp(480);
    auto first = m.Play(clip);
    EXPECT_EQ(clip.use_count(), 2);
    RenderFrames(m, 480);  // ends exactly at the block's end
    EXPECT_FALSE(m.IsActive(first));
    EXPECT_EQ(m.activeVoices(), 0);
    // The audio thread must not run a clip's destructor, so the reference waits for us.
    EXPECT_EQ(clip.use_count(), 2);
    m.ReleaseFinished();
    EXPECT_EQ(clip.use_count(), 1);

    // The one slot is reused; the old id must not reach the new voice.
    auto second = m.Play(clip);
    ASSERT_TRUE(second.valid());
    EXPECT_FALSE(m.Stop(first));
    EXPECT_FALSE(m.Pause(first));
    EXPECT_TRUE(m.IsActive(second));
    EXPECT_FALSE(m.Status(second)->paused);

    engine::LogCapture log;
    engine::Log::ResetOnce();
    EXPECT_FALSE(m.Play(clip).valid());
    EXPECT_TRUE(log.Contains("all 1 voices are busy")) << log.Text();
    // Stop drops the clip reference on the calling thread, so the count is back to 1 with no
    // ReleaseFinished. A second Stop finds nothing to stop.
    EXPECT_TRUE(m.Stop(second));
    EXPECT_FALSE(m.Stop(second));
    EXPECT_EQ(clip.use_count(), 1);

    EXPECT_FALSE(m.Play(nullptr).valid());
    EXPECT_FALSE(m.Play(engine::AudioClip::FromSamples("empty", 1, 48000, std::vector<float>{})).valid());
    EXPECT_TRUE(log.Contains("'empty' is empty")) << log.Text();
}

TEST(Mixer, ResampledClipsLastTheirDurationAtTheOutputRate) {
    // A clip of N frames at rate r lasts ceil(N × 48000 / r) output frames.
    for (int rate : {8000, 22050, 24000, 44100, 47999, 96000, 192000}) {
        Mixer m;
        constexpr int kFrames = 1000;
        auto id = m.Play(audiotest::Constant(kFrames, 0.5f, rate));
        const auto out = audiotest::Left(RenderFrames(m, 30000, 480));
        const auto sounding = std::count_if(out.begin(), out.end(), [](float s) { return s != 0.0f; });
        // Integer form of the ceiling. At 44100 Hz, 48000000 / 44100 is 1088.4, so 1089 frames
        // sound. At 47999 Hz the result is 1001: the last one reads clip position 999.98, between
        // the final sample and silence, and is small but not zero.
        const std::int64_t want = (static_cast<std::int64_t>(kFrames) * 48000 + rate - 1) / rate;
        EXPECT_EQ(sounding, want) << rate;
        EXPECT_EQ(out[static_cast<std::size_t>(want - 1)] != 0.0f, true) << rate;
        EXPECT_FALSE(m.IsActive(id)) << rate;
    }
    // One second at 24 kHz is one second at 48 kHz.
    Mixer m;
    m.Play(audiotest::Constant(24000, 0.5f, 24000));
    const auto out = audiotest::Left(RenderFrames(m, 48001));
    // Output frame 47999 reads clip position 23999.5, halfway from the last sample to silence.
    EXPECT_NE(out[47999], 0.0f);
    EXPECT_EQ(out[48000], 0.0f);
}

TEST(Mixer, ResamplingInterpolatesLinearly) {
    for (int channels : {1, 2}) {
        Mixer m;
        m.Play(audiotest::Ramp(50, channels, 24000));
        const auto out = RenderFrames(m, 101);
        // At twice the rate, clip frame k lands on output frame 2k and the midpoint to the next
        // one on 2k + 1. With two channels interleaved these are indices 4k and 4k + 2, and 4k + 3
        // is the midpoint's right side.
        for (int k = 0; k < 50; ++k) {
            const float next = k + 1 < 50 ? RampValue(k + 1) : 0.0f;  // the end fades to silence
            const float sign = channels == 2 ? -1.0f : 1.0f;
            ASSERT_EQ(out[4 * k], RampValue(k)) << k;
            ASSERT_NEAR(out[4 * k + 2], (RampValue(k) + next) / 2, 1e-7) << k;
            ASSERT_NEAR(out[4 * k + 3], sign * (RampValue(k) + next) / 2, 1e-7) << k;
        }
        EXPECT_EQ(out[200], 0.0f);
    }
}

// The position passes the clip's end 441 times, and each wrap must keep the fraction. The first is
// at output frame 1089, position 1000.51875, which has to become 0.51875 and not 0; otherwise the
// error grows with every pass.
TEST(Mixer, ResampledLoopPositionNeverDrifts) {
    Mixer m;
    VoiceParams p;
    p.loop = true;
    auto id = m.Play(audiotest::Constant(1000, 0.1f, 44100), p);
    RenderFrames(m, 480007, 480);  // ten seconds and seven frames
    // 480007 × 44100 / 48000 = 441006.43125 clip frames, i.e. frame 6 of the 442nd pass.
    ASSERT_TRUE(m.Status(id));
    EXPECT_EQ(m.Status(id)->frame, 6);
    EXPECT_NEAR(m.Status(id)->position, 6.43125, 1e-9);
}

TEST(Mixer, SeekAndStartFrameChooseWhereTheClipIsRead) {
    Mixer m;
    VoiceParams p;
    p.startFrame = 40;
    auto a = m.Play(audiotest::Ramp(100), p);
    EXPECT_EQ(audiotest::Left(RenderFrames(m, 1))[0], RampValue(40));
    ASSERT_TRUE(m.Seek(a, 10));
    EXPECT_EQ(audiotest::Left(RenderFrames(m, 1))[0], RampValue(10));
    ASSERT_TRUE(m.Seek(a, 1'000'000));  // clamps to the end: the voice ends
    // Seek only moves the position; the voice ends when the next render finds nothing left to
    // play.
    RenderFrames(m, 1);
    EXPECT_FALSE(m.IsActive(a));

    auto b = m.Play(audiotest::Ramp(100), At(m.dspSamples() + 100));
    // Seeking a voice that has not started picks its first frame and leaves its schedule alone;
    // Reschedule then moves only the start. So output frame 3 plays clip frame 5.
    ASSERT_TRUE(m.Seek(b, 5));
    ASSERT_TRUE(m.Reschedule(b, m.dspSamples() + 3));
    const auto out = audiotest::Left(RenderFrames(m, 4));
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], RampValue(5));
    // The voice has played one frame and is still active, so the refusal comes from its having
    // started, not from its having ended.
    EXPECT_FALSE(m.Reschedule(b, m.dspSamples() + 100));  // already started
}

TEST(Mixer, RejectsBadSettings) {
    // The capture must exist before the mixer, whose constructor logs both replaced settings.
    engine::LogCapture log;
    Mixer m(engine::MixerSettings{100, 0});
    EXPECT_EQ(m.sampleRate(), 48000);
    EXPECT_EQ(m.maxVoices(), 256);
    EXPECT_TRUE(log.Contains("sample rate 100 Hz")) << log.Text();
    EXPECT_TRUE(log.Contains("0 voices")) << log.Text();
}

// The audio thread renders while this thread starts, changes and stops voices whose clips only
// the voices own. Under the sanitizers this catches races on the voice pool and clips freed
// while still being read; the clock must still equal the frames rendered.
TEST(Mixer, RenderOnAnotherThreadWhileVoicesChange) {
    Mixer m(engine::MixerSettings{48000, 32});
    engine::LogCapture log;  // "voices busy" is expected here
    std::atomic<bool> stop{false};
    std::atomic<bool> outOfRange{false};
    // Not atomic: the audio thread alone writes it, and this thread reads it after join, which
    // orders the two.
    std::int64_t rendered = 0;
    std::thread audio([&] {
        std::vector<float> buf(2 * 256);
        while (!stop.load()) {
            m.Render(buf.data(), 256);
            rendered += 256;
            // The test is written as a negated range so that NaN, which fails both comparisons, is
            // reported too.
            for (float s : buf)
                if (!(s >= -1.0f && s <= 1.0f)) outOfRange = true;
            // Like a device between periods; back-to-back locking would starve the other thread.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });

    // A fixed seed repeats the same choices on each run; only the timing between the threads
    // varies.
    std::mt19937 rng(7);
    std::vector<engine::VoiceId> ids;
    std::weak_ptr<const engine::AudioClip> tracked;
    for (int i = 0; i < 20000; ++i) {
        auto clip = audiotest::Ramp(1 + static_cast<int>(rng() % 300), 1 + static_cast<int>(rng() % 2),
                                    rng() % 2 ? 48000 : 44100);
        // Must be taken before the move below. The weak pointer keeps nothing alive, so it can
        // show at the end whether the mixer let go of the clip.
        if (i == 100) tracked = clip;
        VoiceParams p;
        p.loop = rng() % 4 == 0;
        p.startSample = m.dspSamples() + static_cast<std::int64_t>(rng() % 500);
        // When all 32 voices are busy the id is invalid and is stored all the same. Targets are
        // therefore a mix of live, finished and invalid ids, and the list is never empty when one
        // is drawn.
        ids.push_back(m.Play(std::move(clip), p));
        const engine::VoiceId target = ids[rng() % ids.size()];
        switch (rng() % 6) {
            case 0: m.Stop(target); break;
            case 1: m.Pause(target); break;
            case 2: m.Resume(target); break;
            case 3: m.Seek(target, static_cast<std::int64_t>(rng() % 300)); break;
            case 4: m.SetVolume(target, 0.5f); break;
            default: (void)m.Status(target); break;
        }
        if (i % 64 == 0) m.ReleaseFinished();
    }
    stop = true;
    audio.join();
    EXPECT_EQ(m.dspSamples(), rendered);
    EXPECT_FALSE(outOfRange.load());
    // The audio thread has been joined, so these two calls drop the last clip references and the
    // tracked clip must be gone.
    m.StopAll();
    m.ReleaseFinished();
    EXPECT_EQ(m.activeVoices(), 0);
    EXPECT_TRUE(tracked.expired());
}

}  // namespace
