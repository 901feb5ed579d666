// The play screen's hit feedback in a real play: captions, the running accuracy and the error
// bar appear when their switches are on and never when they are off, and the judgments are the
// same either way; captions sit on the judgment line; a hold shows its timing at its head.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "PlaySupport.h"
#include "chart/ChartLoader.h"
#include "chart/TriangleLoader.h"
#include "engine/core/GameObject.h"
#include "judge/JudgmentLog.h"
#include "judge/Stats.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/PlayFeedback.h"

using namespace playtest;

namespace {

// What was seen at least once in a whole run. A flag once raised stays up, and the judgments are
// kept in report order as note id plus judgment name, so two runs compare with a plain ==.
struct Seen {
    bool caption = false, timingMark = false, accuracy = false, bar = false, tick = false;
    std::vector<std::string> judgments;
};

// Plays one fixed script of presses, so two calls differ in the three switches alone. If no runner
// could be made the result is empty, which the caller's check for judgments turns into a failure.
Seen PlayWithFeedback(bool judgeText, bool accuracy, bool errorBar) {
    json events = json::array();
    // Taps early, late and on time, and a miss: every kind of caption the chart gives.
    Press(events, 600, 0, 0, -1);
    Press(events, 870, 0, 1, 0);
    Press(events, 1000, 1, 1, 0, 500);
    auto runner = Runner(Scenario("Full", 2, {{"frameRate", 120},
                                              {"state",
                                               {{"showJudgeText", judgeText},
                                                {"showAccuracy", accuracy},
                                                {"showErrorBar", errorBar}}},
                                              {"events", events},
                                              {"until", {{"frames", 400}}}}));
    Seen seen;
    if (!runner) return seen;
    while (runner->Step()) {
        engine::Scene& s = runner->engine().activeScene();
        // Looked up again on each step, so no pointer is kept from one frame to the next. Frames
        // without the component are skipped whole, the lookups of the accuracy and the bar
        // included.
        const auto* feedback = s.FindObjectsOfType<tovarin::scenes::PlayFeedback>().empty()
                                   ? nullptr
                                   : s.FindObjectsOfType<tovarin::scenes::PlayFeedback>().front();
        if (!feedback) continue;
        for (const auto& c : feedback->captions) {
            // An entry in the list is not yet a caption on screen: it counts only while its root
            // is active up through its parents.
            if (c.root && c.root->activeInHierarchy()) {
                seen.caption = true;
                // The mark's text is empty for a press with no early or late to tell, so only a
                // filled one counts.
                if (c.mark && !c.mark->text().empty()) seen.timingMark = true;
            }
        }
        // For the accuracy and the bar, being found in the scene is enough; the ticks below must
        // also be active.
        if (s.Find("Canvas/Accuracy")) seen.accuracy = true;
        if (s.Find("Canvas/HitErrorBar")) seen.bar = true;
        for (const auto& t : feedback->ticks)
            if (t.image && t.image->gameObject().activeInHierarchy()) seen.tick = true;
    }
    for (const auto& j : runner->report().judgments) seen.judgments.push_back(std::to_string(j.noteID) + j.judgment);
    return seen;
}

}  // namespace

TEST(PlayFeedback, EachPartShowsOnlyWhileItsSwitchIsOnAndJudgmentsStayTheSame) {
    const Seen on = PlayWithFeedback(true, true, true);
    EXPECT_TRUE(on.caption);
    EXPECT_TRUE(on.timingMark) << "a tap off the pure perfect window shows early or late";
    EXPECT_TRUE(on.accuracy);
    EXPECT_TRUE(on.bar);
    EXPECT_TRUE(on.tick);
    // Stops on an empty list, as otherwise two runs without any judgment would compare equal below
    // and prove nothing.
    ASSERT_FALSE(on.judgments.empty());

    const Seen off = PlayWithFeedback(false, false, false);
    EXPECT_FALSE(off.caption);
    EXPECT_FALSE(off.accuracy);
    EXPECT_FALSE(off.bar);
    EXPECT_EQ(off.judgments, on.judgments);

    // The defaults: captions and accuracy on, the bar off.
    const Seen defaults = [] {
        // No state is given here, so the switches keep their default values. 130 frames at 120 per
        // second are about 1.08 s of play.
        auto runner = Runner(Scenario("Full", 2, {{"frameRate", 120}, {"until", {{"frames", 130}}}}));
        Seen s;
        while (runner && runner->Step()) {
            s.accuracy = s.accuracy || runner->engine().activeScene().Find("Canvas/Accuracy");
            s.bar = s.bar || runner->engine().activeScene().Find("Canvas/HitErrorBar");
        }
        return s;
    }();
    EXPECT_TRUE(defaults.accuracy);
    EXPECT_FALSE(defaults.bar);
}

TEST(PlayFeedback, TheAccuracyReadsFullUntilThePlaysFirstJudgmentWhateverTheCountersStillHold) {
    // A play that follows another starts with the last play's counters until its chart is loaded.
    json events = json::array();
    Press(events, 600, 0, 0, -1);
    auto runner = Runner(Scenario("Full", 2, {{"frameRate", 120}, {"events", events}, {"until", {{"frames", 300}}}}));
    ASSERT_TRUE(runner);
    int framesBefore = 0;
    std::string after;
    while (runner->report().judgments.empty()) {
        // Written again before each step, so that whatever the step itself does to the counters,
        // they hold one perfect and one miss when the next begins.
        Stats::perfect = 1;
        Stats::miss = 1;  // 50.00% if the label read them
        // The script ends after 300 frames; without this break a play that never judged would loop
        // forever.
        if (!runner->Step()) break;
        // The frame that brings the first judgment is left out, since from then on the label may
        // rightly read something else.
        if (!runner->report().judgments.empty()) break;
        engine::GameObject* label = runner->engine().activeScene().Find("Canvas/Accuracy");
        // Frames before the label exists are neither checked nor counted, which is why the count
        // is tested after the loop.
        if (!label || !label->GetComponent<engine::Text>()) continue;
        ++framesBefore;
        EXPECT_EQ(label->GetComponent<engine::Text>()->text(), "100.00%") << "frame " << runner->engine().time().frameCount;
    }
    EXPECT_GT(framesBefore, 100) << "the wait before the first note was seen";
    ASSERT_FALSE(runner->report().judgments.empty());
}

TEST(PlayFeedback, ACaptionSitsOnTheJudgmentLineWhereTheNoteWasJudgedEvenWhenHitLate) {
    // Taps late by 80 ms, when the note has already passed the line, and a miss.
    json events = json::array();
    Press(events, 680, 0, 0, -1);
    Press(events, 880, 0, 1, 0);
    auto runner = Runner(Scenario("Full", 2, {{"frameRate", 120}, {"events", events}, {"until", {{"frames", 400}}}}));
    ASSERT_TRUE(runner);
    JudgmentRecorder recorder;
    // Kept across frames, so each log entry is looked at once, right after the step that logged it
    // and while the triangle still stands as it did then.
    std::size_t checked = 0;
    int taps = 0;
    while (runner->Step()) {
        auto triangles = runner->engine().activeScene().FindObjectsOfType<TriangleLoader>();
        for (; checked < recorder.entries().size(); ++checked) {
            const JudgmentEntry& e = recorder.entries()[checked];
            // Only taps are placed against the line, and only with a single triangle in the scene,
            // so that triangles[0] must be the note's own.
            if (e.noteType != "Tap" || triangles.size() != 1) continue;
            ++taps;
            bool onALine = false;
            for (int side = 1; side <= 3; ++side) {
                // In a side's own space the judgment line is the x axis, so y and z must be near 0
                // while x is free: (3, 0.01, 0.02) is on the line, (3, 0, 0.2) is past it. Any one
                // of the three sides will do.
                const engine::Vector3 local = triangles[0]->Sides[side]->InverseTransformPoint(e.position);
                onALine = onALine || (std::fabs(local.z) < 0.05f && std::fabs(local.y) < 0.05f);
            }
            EXPECT_TRUE(onALine) << "note " << e.noteID << " " << JudgmentName(e.judgment);
        }
    }
    // Shows that the check in the loop ran for at least two taps.
    EXPECT_GT(taps, 1);
}

TEST(PlayFeedback, AHoldShowsItsTimingWhenItsHeadIsPressedAndAtItsEndOnlyAMiss) {
    // Drills/Normal: holds on the lower side at 1000 (500 ms) and 2000 (600 ms). The first is
    // pressed 60 ms late and held past its end; the second is pressed on time and let go after
    // 250 ms, which breaks it.
    json events = json::array();
    // Held from 1060 to 1660, past the hold's end at 1500.
    Press(events, 1060, 0, 1, 0, 600);
    // Held from 2000 to 2250, while the hold runs to 2600.
    Press(events, 2000, 0, 1, 0, 250);
    auto runner = Runner(Scenario("Drills", 1, {{"frameRate", 120},
                                                {"state", {{"showJudgeText", true}, {"showErrorBar", true}}},
                                                {"events", events},
                                                {"until", {{"at", 3000}}}}));
    ASSERT_TRUE(runner);
    JudgmentRecorder judged;
    // A snapshot taken in the frame a caption appears, so that later changes to the caption, the
    // log or the ticks do not alter what is compared.
    struct Shown {
        float runTime;
        std::string text, mark;
        std::size_t judgedBefore;  // hold ends logged by then
        std::size_t ticks;
    };
    std::vector<Shown> shown;
    // Each caption slot's age in the last frame. A slot is reused, and its age falls when it shows
    // something new: 0.300 to 0.308 is the same caption, 0.300 to 0 a fresh one. Starting at the
    // full caption time lets a slot's first caption count as new too.
    std::array<float, tovarin::scenes::PlayFeedback::kCaptions> ages{};
    ages.fill(tovarin::scenes::PlayFeedback::kCaptionSeconds);
    while (runner->Step()) {
        auto all = runner->engine().activeScene().FindObjectsOfType<tovarin::scenes::PlayFeedback>();
        if (all.empty()) continue;
        const auto& feedback = *all.front();
        for (std::size_t i = 0; i < feedback.captions.size(); ++i) {
            const auto& c = feedback.captions[i];
            if (c.age < ages[i])  // shown anew this frame
                shown.push_back({ChartLoader::runTime, c.label->text(), c.mark->text(), judged.entries().size(),
                                 feedback.recent().count()});
            // Stored on each frame, new caption or not, so the comparison is always with the frame
            // before.
            ages[i] = c.age;
        }
    }
    ASSERT_EQ(judged.entries().size(), 2u);
    EXPECT_EQ(judged.entries()[0].judgment, Judgment::PurePerfect);
    EXPECT_TRUE(judged.entries()[0].head.pressed);
    // The note's time less the press's: 1000 - 1060 = -60, so late is negative. The slack is one
    // frame at 120 per second plus half a millisecond, about 8.8 ms.
    EXPECT_NEAR(judged.entries()[0].head.leftTime, -60, 1000.0f / 120 + 0.5f) << "the head's timing, not the end's";
    EXPECT_EQ(judged.entries()[1].judgment, Judgment::Miss);
    EXPECT_TRUE(judged.entries()[1].head.pressed) << "broken after its head was pressed";

    // Two heads and one miss: the first hold's good end adds no caption.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "PURE PERFECT");
    EXPECT_EQ(shown[0].mark, "LATE");
    // The press comes at 1060 and the hold ends at 1500, so a time under 1100 can only belong to
    // the head.
    EXPECT_LT(shown[0].runTime, 1100) << "at the press, before the hold ends";
    EXPECT_EQ(shown[0].judgedBefore, 0u);
    EXPECT_EQ(shown[0].ticks, 1u);
    EXPECT_EQ(shown[1].text, "PURE PERFECT");
    EXPECT_EQ(shown[1].mark, "");
    EXPECT_EQ(shown[1].judgedBefore, 1u) << "the first hold's end showed nothing of its own";
    EXPECT_EQ(shown[1].ticks, 2u);
    EXPECT_EQ(shown[2].text, "MISS");
    EXPECT_EQ(shown[2].mark, "");
    EXPECT_EQ(shown[2].ticks, 2u) << "an end adds no tick";
}

TEST(PlayFeedback, CaptionsOfNotesJudgedTogetherNeverOverlap) {
    // Dense: two triangles with a note every 30 ms across their sides, played by auto play, at
    // a wide and a tall screen.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1080, 1920}}) {
        auto runner = Runner(Scenario("Dense", 2, {{"frameRate", 120}, {"state", {{"isAutoPlay", true}}}, {"until", {{"at", 3000}}}}),
                             w, h);
        ASSERT_TRUE(runner);
        std::size_t mostShown = 0;
        while (runner->Step()) {
            auto all = runner->engine().activeScene().FindObjectsOfType<tovarin::scenes::PlayFeedback>();
            if (all.empty()) continue;
            using tovarin::scenes::PlayFeedback;
            const auto& captions = all.front()->captions;
            std::size_t shown = 0;
            for (std::size_t i = 0; i < captions.size(); ++i) {
                if (!PlayFeedback::Showing(captions[i])) continue;
                // A caption that reports itself as showing must also have its object switched on,
                // or the rectangles compared below would be of something not drawn.
                ASSERT_TRUE(captions[i].root->activeSelf());
                ++shown;
                const engine::Rect a = PlayFeedback::DrawnRect(captions[i]);
                // Empty rectangles would pass as apart, so the width is checked before any pair
                // is.
                EXPECT_GT(a.width, 100) << "the text's width";
                for (std::size_t j = i + 1; j < captions.size(); ++j) {
                    if (!PlayFeedback::Showing(captions[j])) continue;
                    const engine::Rect b = PlayFeedback::DrawnRect(captions[j]);
                    // A gap on one axis is enough, and edges may touch: one caption ending at x
                    // 300 and another starting at 300 are apart.
                    const bool apart = a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
                    EXPECT_TRUE(apart) << w << "x" << h << " at " << ChartLoader::runTime << ": \"" << captions[i].label->text()
                                       << "\" and \"" << captions[j].label->text() << "\"";
                }
            }
            // The largest number shown in a single frame. Were it never above 1, no pair would
            // have been compared and the test would pass without having tested anything.
            mostShown = std::max(mostShown, shown);
        }
        EXPECT_GT(mostShown, 1u) << "captions far enough apart still show together";
    }
}
