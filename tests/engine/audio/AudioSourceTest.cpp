/*
 * Drives AudioSource through a working mixer in a headless engine and checks both what the source
 * reports and what the device captured. A test usually notes the audio clock, changes a source,
 * runs frames, then compares positions and samples relative to that noted start. Constant clips
 * add up in the output, so a sum shows which voices sounded; ramp clips show which clip frame was
 * heard. State queries follow a call at once, but output has to be rendered by running frames
 * before it can be read.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/HeadlessAudioDevice.h"

#include "AudioTestUtil.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using audiotest::Constant;
using audiotest::RampValue;
using engine::AudioSource;

// A headless engine at 60 fps with capture on. A frame renders 799 to 801 audio frames (the
// virtual clock rounds each deadline to a nanosecond), so positions are checked against the
// audio clock, dsp(), rather than against a frame count.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        // The capture calls exist on the headless device type, so the fixture relies on the
        // service having picked that device for a headless backend.
        device = dynamic_cast<engine::HeadlessAudioDevice*>(audio.device());
        // One second at 48 kHz. A test that looks further back than this needs a larger capture.
        device->SetCaptureFrames(48000);
    }

    /// The left channel of the most recent `frames` frames of output.
    std::vector<float> Last(std::size_t frames) const {
        // Needs at least `frames` captured frames, otherwise the range would start before the
        // vector does.
        auto left = audiotest::Left(device->Captured());
        return {left.end() - static_cast<std::ptrdiff_t>(frames), left.end()};
    }
    /// The left output at DSP sample `sample` (which must still be in the capture).
    float Out(std::int64_t sample) const {
        // Turns an absolute DSP sample into an index from the oldest captured frame. With a
        // capture starting at 800, sample 1000 is frame 200, whose left value is element 400 of
        // the interleaved stereo.
        const std::int64_t i = sample - device->capturedStartSample();
        EXPECT_GE(i, 0);
        return device->Captured().at(static_cast<std::size_t>(2 * i));
    }
    std::int64_t dsp() const { return mixer.dspSamples(); }

    // The members below are initialised from the engine, so it must be declared first; it is then
    // also destroyed last.
    engine::Engine eng{std::make_unique<engine::HeadlessBackend>()};
    engine::AudioService& audio = eng.AddService<engine::AudioService>();
    engine::Mixer& mixer = audio.mixer();
    engine::HeadlessAudioDevice* device = nullptr;
    engine::GameObject& go = eng.activeScene().CreateGameObject("Speaker");
};

TEST_F(AudioSourceTest, PlaysToTheEndThenReportsStopped) {
    auto& src = go.AddComponent<AudioSource>();
    src.SetClip(Constant(24000, 0.25f));  // half a second: 30 frames
    EXPECT_FALSE(src.isPlaying());        // the clip came after OnEnable
    const std::int64_t start = dsp();
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    // About 23200 of the clip's 24000 samples, so the voice is near its end but still playing.
    eng.RunFrames(29);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_EQ(src.timeSamples(), dsp() - start);
    EXPECT_EQ(Last(1)[0], 0.25f);
    eng.RunFrames(1);  // thirty frames are exactly half a second
    // The checks below only hold at exactly the clip's length, so stop here if the frames did not
    // add up to it.
    ASSERT_EQ(dsp() - start, 24000);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(src.time(), 0.0);
    // Sample start + 24000 has not been rendered yet; one more frame puts it in the capture.
    eng.RunFrames(1);
    EXPECT_EQ(Out(start + 23999), 0.25f);
    EXPECT_EQ(Out(start + 24000), 0.0f);
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheSourceBecomesActive) {
    auto clip = Constant(48000, 0.1f);
    auto& byDefault = go.AddComponent<AudioSource>(clip);
    // The second argument is playOnAwake.
    auto& optedOut = go.AddComponent<AudioSource>(clip, false);
    EXPECT_TRUE(byDefault.playOnAwake());
    EXPECT_TRUE(byDefault.isPlaying());
    EXPECT_FALSE(optedOut.isPlaying());

    // In a scene build, OnEnable waits for the builder, so a clip set there plays.
    AudioSource* built = nullptr;
    eng.scenes().Register("Stage", [&](engine::Scene& s) {
        built = &s.CreateGameObject("Music").AddComponent<AudioSource>();
        built->SetClip(clip);
    });
    ASSERT_TRUE(eng.scenes().LoadNow("Stage"));
    EXPECT_TRUE(built->isPlaying());
    EXPECT_EQ(mixer.activeVoices(), 1);  // the old scene's source stopped when it was unloaded
}

TEST_F(AudioSourceTest, DisablingStopsAndRewindsEnablingPlaysAnew) {
    auto& src = go.AddComponent<AudioSource>(Constant(48000, 0.1f));
    eng.RunFrames(10);
    // Compared with dsp() itself because the source began on being added, before any frame ran,
    // when the clock stood at 0.
    EXPECT_EQ(src.timeSamples(), dsp());
    src.SetEnabled(false);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(src.timeSamples(), 0);
    EXPECT_EQ(mixer.activeVoices(), 0);
    const std::int64_t enabledAt = dsp();
    src.SetEnabled(true);  // playOnAwake: starts from the beginning
    eng.RunFrames(1);
    EXPECT_EQ(src.timeSamples(), dsp() - enabledAt);

    go.SetActive(false);
    EXPECT_FALSE(src.isPlaying());
    // Capturing starts here so that the count covers just the two refused calls, one warning each.
    engine::LogCapture log;
    src.Play();
    src.PlayOneShot(Constant(10, 0.1f));
    EXPECT_EQ(mixer.activeVoices(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("AudioSource on 'Speaker': Play ignored because the source is disabled")) << log.Text();
}

TEST_F(AudioSourceTest, DestroyingTheSourceOrItsObjectStopsItsVoices) {
    auto clip = Constant(48000, 0.1f);
    auto& a = go.AddComponent<AudioSource>(clip);
    a.PlayOneShot(clip);
    auto& other = eng.activeScene().CreateGameObject("Other");
    auto& b = other.AddComponent<AudioSource>(clip);
    b.PlayOneShot(clip);
    // Two main voices and two one-shots.
    EXPECT_EQ(mixer.activeVoices(), 4);

    eng.activeScene().Destroy(a);
    eng.RunFrames(1);
    EXPECT_EQ(mixer.activeVoices(), 2);
    eng.activeScene().Destroy(other);
    eng.RunFrames(1);
    EXPECT_EQ(mixer.activeVoices(), 0);
    // The one reference left is the test's own pointer, so the destroyed components have let go of
    // the clip as well.
    EXPECT_EQ(clip.use_count(), 1);  // no voice keeps the clip
}

TEST_F(AudioSourceTest, PauseKeepsThePositionAcrossFrames) {
    auto& src = go.AddComponent<AudioSource>(Constant(96000, 0.1f));
    // Has a clip but never plays it, so its one-shot is its only voice. This shows that Pause
    // reaches one-shots without a main voice.
    auto& shot = go.AddComponent<AudioSource>(Constant(96000, 0.1f), false);
    shot.PlayOneShot(Constant(96000, 0.3f));
    eng.RunFrames(10);
    src.Pause();
    shot.Pause();
    const std::int64_t pausedAt = dsp();
    EXPECT_FALSE(src.isPlaying());
    eng.RunFrames(10);
    EXPECT_EQ(src.timeSamples(), pausedAt);
    EXPECT_EQ(Last(700), std::vector<float>(700, 0.0f));  // the one-shot paused too
    src.UnPause();
    shot.UnPause();
    const std::int64_t resumedAt = dsp();
    EXPECT_TRUE(src.isPlaying());
    eng.RunFrames(5);
    // The ten paused frames must not count: the position goes on from pausedAt by just the time
    // since resuming.
    EXPECT_EQ(src.timeSamples(), pausedAt + dsp() - resumedAt);
    // 0.1 from the main voice plus 0.3 from the one-shot, both heard from the first sample after
    // resuming.
    EXPECT_FLOAT_EQ(Out(resumedAt), 0.4f);

    const std::int64_t restartedAt = dsp();
    src.Play();  // Play restarts, even from pause
    eng.RunFrames(1);
    EXPECT_EQ(src.timeSamples(), dsp() - restartedAt);
}

TEST_F(AudioSourceTest, TimeSeeksWhilePlayingAndSetsTheStartWhileStopped) {
    auto& src = go.AddComponent<AudioSource>(audiotest::Ramp(4000), false);
    src.SetTimeSamples(1000);
    EXPECT_EQ(src.timeSamples(), 1000);
    const std::int64_t start = dsp();
    src.Play();
    eng.RunFrames(1);
    EXPECT_EQ(Out(start), RampValue(1000));
    // Still inside the first frame, which has at least 799 samples.
    EXPECT_EQ(Out(start + 700), RampValue(1700));

    // 3000 / 48000 is 0.0625 s, which must convert back to exactly frame 3000.
    src.SetTime(3000.0 / 48000.0);
    EXPECT_EQ(src.timeSamples(), 3000);
    const std::int64_t seekedAt = dsp();
    eng.RunFrames(1);
    EXPECT_EQ(Out(seekedAt), RampValue(3000));
    EXPECT_EQ(src.timeSamples(), 3000 + dsp() - seekedAt);

    src.Stop();
    EXPECT_EQ(src.timeSamples(), 0);
    engine::LogCapture log;
    // Out-of-range positions are clamped with a warning: -5 becomes 0, and 1e9 seconds becomes
    // 4000, the clip's length, which is itself allowed.
    src.SetTimeSamples(-5);
    EXPECT_EQ(src.timeSamples(), 0);
    src.SetTime(1e9);
    EXPECT_EQ(src.timeSamples(), 4000);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("position -5 is outside clip 'ramp'")) << log.Text();

    src.SetClip(nullptr);
    // Without a clip there is no length to seek in, so the position stays 0 and a warning is
    // logged.
    src.SetTime(1.0);
    EXPECT_EQ(src.time(), 0.0);
    EXPECT_TRUE(log.Contains("without a clip")) << log.Text();
}

TEST_F(AudioSourceTest, OneShotsOverlapFollowVolumeAndStopWithTheSource) {
    auto& src = go.AddComponent<AudioSource>(Constant(48000, 0.1f), false);
    src.SetVolume(0.5f);
    const std::int64_t start = dsp();
    src.Play();
    src.PlayOneShot(Constant(48000, 0.2f), 0.5f);
    src.PlayOneShot(Constant(400, 0.2f), 0.5f);  // ends inside the first frame
    EXPECT_EQ(src.oneShotCount(), 2);
    eng.RunFrames(1);
    // The main voice gives 0.1 × 0.5. Each one-shot gives 0.2 × its own 0.5 × the source's 0.5,
    // also 0.05.
    EXPECT_FLOAT_EQ(Out(start), 0.05f + 0.05f + 0.05f);
    EXPECT_FLOAT_EQ(Out(start + 399), 0.05f + 0.05f + 0.05f);
    EXPECT_FLOAT_EQ(Out(start + 400), 0.05f + 0.05f);
    EXPECT_EQ(src.oneShotCount(), 1);  // the short one freed itself

    src.SetVolume(1.0f);
    eng.RunFrames(1);
    // The new source volume reaches voices already playing, while the one-shot keeps its own
    // scale: 0.1 × 1 + 0.2 × 0.5.
    EXPECT_FLOAT_EQ(Last(1)[0], 0.1f + 0.1f);
    src.SetMute(true);
    eng.RunFrames(1);
    EXPECT_EQ(Last(1)[0], 0.0f);
    EXPECT_EQ(src.timeSamples(), dsp() - start);  // muted sources keep moving
    src.SetMute(false);
    src.SetVolume(2.0f);
    // Volume is clamped to 1 at the top.
    EXPECT_EQ(src.volume(), 1.0f);

    src.SetClip(Constant(48000, 0.3f));  // a new clip stops the main voice only
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(src.oneShotCount(), 1);
    src.Stop();
    EXPECT_EQ(src.oneShotCount(), 0);
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(AudioSourceTest, PlayDelayedStartsAfterTheDelayOnTheAudioClock) {
    auto& src = go.AddComponent<AudioSource>(audiotest::Ramp(100), false);
    eng.RunFrames(3);
    const std::int64_t now = mixer.dspSamples();
    src.PlayDelayed(0.25f);
    // A source waiting out its delay already counts as playing.
    EXPECT_TRUE(src.isPlaying());
    eng.RunFrames(20);
    const auto cap = audiotest::Left(device->Captured());
    const std::int64_t base = device->capturedStartSample();
    const auto at = [&](std::int64_t dsp) { return cap[static_cast<std::size_t>(dsp - base)]; };
    EXPECT_EQ(at(now + 12000 - 1), 0.0f);
    // 0.25 s is 12000 samples. RampValue(0) is 1/4096 rather than 0, so the first clip frame can
    // be told from the silence before it.
    EXPECT_EQ(at(now + 12000), RampValue(0));
    EXPECT_EQ(at(now + 12099), RampValue(99));
}

TEST_F(AudioSourceTest, PlayClipAtPointOutlivesTheScene) {
    eng.scenes().Register("Next", [](engine::Scene&) {});
    // A static call: no source owns the voice, so the returned id is the way to follow it, and
    // unloading the scene has no source to stop.
    const engine::VoiceId id = AudioSource::PlayClipAtPoint(Constant(48000, 0.1f), {1, 2, 3}, 0.5f);
    ASSERT_TRUE(id.valid());
    EXPECT_EQ(mixer.Status(id)->volume, 0.5f);
    eng.scenes().LoadScene("Next");
    eng.RunFrames(2);
    EXPECT_TRUE(mixer.IsActive(id));
    // 0.1 × 0.5: the point given does not change the level of the left channel.
    EXPECT_FLOAT_EQ(Last(1)[0], 0.05f);
}

}  // namespace
