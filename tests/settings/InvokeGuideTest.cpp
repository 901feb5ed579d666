// The guided calibration: which taps count, the offset they give, where it goes at the end,
// and the guide sounds in step with the stopwatch.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "settings/InvokeGuide.h"
#include "settings/SettingsPanelFixture.h"
#include "settings/SettingsWorld.h"

namespace settingstest {
namespace {

// Drives the guided calibration by tapping at chosen stopwatch times and reading back the offset
// it works out. GuideRun owns the world, builds the guide with the sounds, scrollbar, slider and
// label it needs, and offers helpers that advance frames up to a moment and tap there. A test
// calls Resetable to start a run, taps in rising order of time, and then runs past the end, where
// the offset reaches the slider.
class GuideRun {
public:
    // The default rate makes a frame one millisecond, which lets TapAt land on an exact reading. A
    // lower rate suits only tests that do not tap.
    explicit GuideRun(int frameRate = 1000) : w(frameRate) {
        w.Load([](engine::Scene& s) {
            engine::GameObject& canvas = s.CreateGameObject("Canvas");
            canvas.AddComponent<engine::RectTransform>();
            canvas.AddComponent<engine::Canvas>();
            engine::GameObject& g = s.CreateGameObject("Guide");
            g.AddComponent<StopwatchTimer>();
            auto& guide = g.AddComponent<InvokeGuide>();
            // A 1.5 s guide sound; its samples are not listened to here.
            guide.AudioComp = &s.CreateGameObject("GuideSound")
                                   .AddComponent<engine::AudioSource>(
                                       engine::AudioClip::FromSamples("guide", 1, 48000, std::vector<float>(72000, 0.1f)),
                                       false);
            guide.Camera = &s.CreateGameObject("Music").AddComponent<engine::AudioSource>();
            guide.Note = &s.CreateGameObject("Hits").AddComponent<engine::AudioSource>();
            guide.scb = &UiChild(s, "Progress", canvas.transform()).AddComponent<engine::Scrollbar>();
            guide.OffsetSlider = &AddSlider(s, "OffSlider", canvas.transform(), SettingsRanges::kOffset);
            guide.Shower = &UiChild(s, "Shower", canvas.transform()).AddComponent<engine::Text>();
        });
        guide = &w.Get<InvokeGuide>("Guide");
        w.Frame();
    }

    std::int64_t elapsed() const { return guide->sw->stopwatch.ElapsedMilliseconds(); }
    /// Taps when the stopwatch reads `ms`.
    void TapAt(std::int64_t ms) {
        while (elapsed() < ms) w.Frame();
        // Fails if the stopwatch was already past the wanted time. ASSERT_EQ returns from this
        // helper alone, so the tap is skipped while the test itself goes on.
        ASSERT_EQ(elapsed(), ms);
        guide->UpdateOffset();
    }
    /// Taps `late` ms after each of the beats from `first` to `last`.
    void TapBeats(int first, int last, int late) {
        // A negative `late` taps before the beat. The beats must be given in rising order, since
        // TapAt can only move forward.
        for (int i = first; i <= last; ++i) TapAt(guide->Stands[static_cast<std::size_t>(i)] + late);
    }
    // 18000 ms lies beyond the end of a run; the few frames after it let the closing steps finish
    // before the test looks at them.
    void RunToTheEnd() {
        while (elapsed() < 18000) w.Frame();
        w.Frame(5);
    }

    // Owns the scene that `guide` points into, so the pointer holds only while this scene stays
    // loaded.
    SettingsWorld w;
    InvokeGuide* guide = nullptr;
};

TEST(InvokeGuide, TheOffsetIsTheMeanOfTheAcceptedTapsAndGoesIntoTheSliderAtTheEnd) {
    struct Case {
        const char* what;
        std::function<void(GuideRun&)> taps;
        // `result` sums an eighth of each accepted tap's error, truncated per tap; `offset` is the
        // mean that is shown. Five taps 40 ms late add 5 each, giving 25, and 25 × 8 / 5 shows 40.
        int result, offset, accepted, leaked;
    };
    const std::vector<Case> cases = {
        {"eight taps 40 ms late", [](GuideRun& r) { r.TapBeats(0, 7, 40); }, 40, 40, 8, 0},
        {"eight taps 12 ms late: 1.5 per tap truncated", [](GuideRun& r) { r.TapBeats(0, 7, 12); }, 8, 8, 8, 0},
        {"eight taps 12 ms early", [](GuideRun& r) { r.TapBeats(0, 7, -12); }, -8, -8, 8, 0},
        {"five taps 40 ms late, three 600 ms off",
         [](GuideRun& r) {
             r.TapBeats(0, 4, 40);
             // 600 ms is outside the 500 ms window, so these three count as leaked and leave the
             // mean of the first five alone.
             r.TapBeats(5, 7, 600);
         },
         25, 40, 5, 3},
        {"a ninth tap is never accepted",
         [](GuideRun& r) {
             r.TapBeats(0, 7, 0);
             // Only 10 ms off and so well within the window, but eight taps have already been
             // accepted, so it counts as leaked.
             r.TapAt(r.guide->Stands[7] + 10);
         },
         0, 0, 8, 1},
        {"no tap", [](GuideRun&) {}, 0, 0, 0, 0},
        {"500 ms off is accepted, 501 is not",
         [](GuideRun& r) {
             // The two accepted taps cancel out: 500 / 8 = 62.5 truncates to 62 and -500 / 8 to
             // -62, so the result is 0.
             r.TapAt(1000 + 500);
             r.TapAt(3000 - 500);
             r.TapAt(5000 + 501);
             r.TapAt(7000 - 501);
         },
         0, 0, 2, 2},
    };
    for (const Case& c : cases) {
        GuideRun r;
        // No case yields 33, so the slider still showing it after the taps proves that nothing was
        // written early.
        r.guide->OffsetSlider->SetValue(33);
        r.guide->Resetable();
        EXPECT_EQ(r.guide->Shower->text(), "Current Offset: 0") << c.what;
        EXPECT_EQ(r.guide->Camera->volume(), 0) << c.what;
        c.taps(r);
        EXPECT_EQ(r.guide->result, c.result) << c.what;
        EXPECT_EQ(r.guide->actTime, c.accepted) << c.what;
        EXPECT_EQ(r.guide->leaked, c.leaked) << c.what;
        EXPECT_EQ(r.guide->Shower->text(), "Current Offset: " + std::to_string(c.offset)) << c.what;
        EXPECT_EQ(r.guide->OffsetSlider->value(), 33) << c.what << ": the slider waits for the end";
        r.RunToTheEnd();
        EXPECT_EQ(r.guide->OffsetSlider->value(), c.offset) << c.what;
        EXPECT_EQ(r.guide->Camera->volume(), 1) << c.what;
        EXPECT_EQ(r.guide->Note->volume(), 1) << c.what;
        EXPECT_FALSE(r.guide->running()) << c.what;
    }
}

TEST(InvokeGuide, ARestartClearsTheRunAndTheProgressFollowsTheGuideSounds) {
    GuideRun r;
    r.guide->Resetable();
    r.TapBeats(0, 2, 30);
    // The third guide sound has index 2, and 2 of 8 steps is 0.25; during the last one, index 7,
    // the bar stands at 0.875.
    EXPECT_FLOAT_EQ(r.guide->scb->value(), 0.25f);
    EXPECT_EQ(r.guide->stage, 2);
    r.guide->Resetable();
    EXPECT_EQ(r.guide->time, 0);
    EXPECT_TRUE(r.guide->hitOffset.empty());
    EXPECT_FLOAT_EQ(r.guide->scb->value(), 0);
    // The stopwatch must go back to zero as well, or the taps of the second round would already
    // lie in the past.
    EXPECT_EQ(r.elapsed(), 0);
    r.TapBeats(0, 7, -20);
    EXPECT_FLOAT_EQ(r.guide->scb->value(), 0.875f);
    EXPECT_EQ(r.guide->hitOffset.size(), 8u);
    // actualOffset holds the tap's stopwatch reading, not its error: the first beat is at 1000 and
    // the tap comes 20 ms before it.
    EXPECT_EQ(r.guide->actualOffset.front(), 980);
    r.RunToTheEnd();
    EXPECT_EQ(r.guide->OffsetSlider->value(), -16);  // -20 × 0.125 truncates to -2 per tap

    // A run cut short by closing its panel stops, and the silenced sounds come back.
    r.guide->OffsetSlider->SetValue(5);
    r.guide->Resetable();
    r.TapBeats(0, 1, 100);
    EXPECT_EQ(r.guide->Note->volume(), 0);
    // Both volumes are checked with no frame in between, so switching the object off must itself
    // restore them.
    r.guide->gameObject().SetActive(false);
    EXPECT_EQ(r.guide->Note->volume(), 1);
    EXPECT_EQ(r.guide->Camera->volume(), 1);
    // Twenty seconds is longer than a whole run, so a run that was still alive would have reached
    // its end and overwritten the 5.
    r.w.RunFor(20);
    EXPECT_EQ(r.guide->OffsetSlider->value(), 5) << "a stopped run puts nothing into the slider";
}

TEST(InvokeGuide, EachGuideSoundStartsExactlyOnTheStopwatchWhateverTheFrameRate) {
    for (int fps : {60, 144}) {
        GuideRun r(fps);
        // A few frames pass first so that the reset does not fall at time zero; mixing up the
        // virtual clock and the stopwatch would then show.
        r.w.Frame(7);
        r.guide->Resetable();
        const double resetAt = r.w.engine().time().time;
        int checked = 0;
        while (r.elapsed() < 5500) {
            r.w.Frame();
            const double e = static_cast<double>(r.guide->sw->stopwatch.ElapsedNanoseconds()) * 1e-9;
            // The stopwatch follows the virtual clock.
            EXPECT_NEAR(e, r.w.engine().time().time - resetAt, 1.0 / 48000) << fps;
            // A guide sound starts every 2 s and lasts 72000 / 48000 = 1.5 s. Only its first 1.4 s
            // are checked, which keeps clear of the frames around its end.
            const double sinceSound = std::fmod(e, 2.0);
            if (sinceSound < 1.4) {
                ASSERT_TRUE(r.guide->AudioComp->isPlaying()) << fps << " fps at " << e;
                // The tolerance is one sample, about 0.02 ms, while a frame at 60 fps takes almost
                // 17 ms. A sound started merely on the nearest frame would fail.
                EXPECT_NEAR(r.guide->AudioComp->time(), sinceSound, 1.0 / 48000) << fps << " fps at " << e;
                ++checked;
            }
        }
        // Guards against a loop that checked nothing. Three sounds of 1.4 s give about 4.2 s of
        // checked frames, comfortably above the 3 s asked for.
        EXPECT_GT(checked, 3 * fps);
    }
}

}  // namespace
}  // namespace settingstest
