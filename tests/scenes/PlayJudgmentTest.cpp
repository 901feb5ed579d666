// Whole plays of the "Playing" scene with scripted touches on the judgment lines: every
// judgment goes through the real camera rays, touch targets, note pass and judgment. With
// 1 ms frames a touch made `t` ms before a note is judged with leftTime exactly t.

#include <gtest/gtest.h>

#include <algorithm>

#include "PlaySupport.h"

using namespace playtest;

TEST(PlayJudgment, TapWindowsAtTheirEdges) {
    // Drills/Easy: twelve taps on the lower side, 600 ms apart from 1000 ms. A target exists
    // from the note pass with leftTime below 200, and input is read before that pass, so 198
    // is the earliest touch that reaches a note.
    struct Case {
        float t;
        const char* judgment;
    } cases[] = {{50, "perfect"}, {-50, "purePerfect"}, {-180, "good"},  {180, "bad"},
                 {190, "bad"},    {90, "good"},         {-90, "perfect"}, {-91, "good"},
                 {89, "perfect"}, {0, "purePerfect"},   {198, "bad"},    {-181, "miss"}};
    json events = json::array();
    for (int i = 0; i < 12; ++i) Press(events, 1000 + 600 * i - cases[i].t, 0, 1, 0);
    Play p = RunPlay(Scenario("Drills", 0, {{"events", events}, {"until", {{"at", 8000}}}}));
    ASSERT_EQ(p.exitCode, 0) << p.report.message;
    ASSERT_EQ(p.report.judgments.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const auto& j = p.Of(i);
        EXPECT_EQ(j.judgment, cases[i].judgment) << "t = " << cases[i].t;
        EXPECT_EQ(j.leftTime, cases[i].t) << "note " << i;
        EXPECT_EQ(j.noteType, "Tap");
    }
    const auto reported = p.json()["judgments"];
    for (const auto& j : reported) EXPECT_FALSE(j.contains("head")) << "only holds have a head";
    const json& s = p.json()["stats"];
    EXPECT_EQ(s["purePerfect"], 2);
    EXPECT_EQ(s["perfect"], 5);  // pure ones included
    EXPECT_EQ(s["good"], 3);
    EXPECT_EQ(s["bad"], 3);
    EXPECT_EQ(s["miss"], 1);
    EXPECT_EQ(s["combo"], 0);     // the last note was missed
    EXPECT_EQ(s["maxCombo"], 5);  // notes 5 to 9
    // (5e7 / 12) * 5 + (3e7 / 12) * 3 + 2
    EXPECT_EQ(s["score"], 28333335);
    EXPECT_EQ(p.report.totalNotes, 12);
}

TEST(PlayJudgment, HoldsHeldBrokenAndEnded) {
    // Drills/Normal: holds on the lower side.
    json e = json::array();
    Press(e, 1000, 0, 1, 0, 600);   // 500 ms hold, held past its end
    Press(e, 2000, 0, 1, 0, 300);   // 600 ms hold, let go with 300 ms to run: broken
    Press(e, 3200, 0, 1, 0, 400);   // 500 ms hold, let go 100 ms before its end: still held
    Press(e, 4200, 0, 1, 0, 10);    // 150 ms hold: too short to break
    Press(e, 5010, 0, 1, 0, 700);   // 400 ms hold hit 190 ms early: good
    Press(e, 6260, 0, 1, 0, 400);   // 400 ms hold hit 60 ms late: perfect head, ends pure
    // 7000: a hold never touched
    Play p = RunPlay(Scenario("Drills", 1, {{"events", e}, {"until", {{"at", 7600}}}}));
    ASSERT_EQ(p.exitCode, 0) << p.report.message;
    const char* expected[] = {"purePerfect", "miss", "purePerfect", "purePerfect", "good", "purePerfect", "miss"};
    ASSERT_EQ(p.report.judgments.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(p.Of(i).judgment, expected[i]) << "hold " << i;
    // A hold is judged when it ends: a long one as its tail passes the line, a short one 180 ms
    // after; one never hit as its tail arrives, not when its head passes.
    EXPECT_GE(p.Of(0).runTime, 1500);
    EXPECT_LT(p.Of(0).runTime, 1502);
    EXPECT_GE(p.Of(3).runTime, 4200 + 150 + 180);
    EXPECT_GE(p.Of(6).runTime, 7300);
    EXPECT_LT(p.Of(6).runTime, 7302);
    // The report gives each hold its head's press: its timing whatever the end, null unpressed.
    const json heads[] = {{{"pressed", true}, {"leftTime", 0}},    {{"pressed", true}, {"leftTime", 0}},
                          {{"pressed", true}, {"leftTime", 0}},    {{"pressed", true}, {"leftTime", 0}},
                          {{"pressed", true}, {"leftTime", 190}},  {{"pressed", true}, {"leftTime", -60}},
                          {{"pressed", false}, {"leftTime", nullptr}}};
    const auto reported = p.json()["judgments"];
    for (int i = 0; i < 7; ++i) {
        const auto it = std::find_if(reported.begin(), reported.end(), [&](const auto& j) { return j["noteID"] == i; });
        ASSERT_NE(it, reported.end());
        EXPECT_EQ(json((*it)["head"]), heads[i]) << "hold " << i;
    }
}

TEST(PlayJudgment, FlicksDragsAndTheTouchDownSelection) {
    json e = json::array();
    // 1000: a flick on the right side, swept through quickly.
    e.push_back(TouchAt(960, 0, "Began", Lane(2, 0, 0, -150)));
    e.push_back(TouchAt(975, 0, "Moved", Lane(2, 0)));
    e.push_back(TouchAt(990, 0, "Moved", Lane(2, 0, 0, 60)));
    e.push_back(TouchAt(1000, 0, "Ended"));
    // 2000: a flick only touched down on, and held still: never taken.
    Press(e, 1990, 0, 2, 0, 100);
    // 3000: a flick nearer in time than a tap at 3060 on the same lane point blocks it.
    Press(e, 2990, 0, 1, 0, 20);
    // 4000: a drag caught by a resting finger; 5000: one touched 150 ms early and let go.
    Press(e, 3900, 0, 0, 0, 200);
    Press(e, 4850, 0, 0, 0, 20);
    // 6000: two taps at one time under three fingers touching down in the same frame.
    for (int id : {1, 2, 3}) Press(e, 6000, id, 0, 0.15f, 20);
    // 7000: a tap and a flick at the same time and place: touching down takes the tap.
    Press(e, 7000, 0, 1, 0, 20);
    // 7600: the triangle note at the top corner, swept through.
    e.push_back(TouchAt(7570, 4, "Began", Lane(0, -3.0f, 0, 0, -150)));
    e.push_back(TouchAt(7585, 4, "Moved", Lane(0, -3.0f)));
    e.push_back(TouchAt(7598, 4, "Moved", Lane(0, -3.0f, 0, 0, 60)));
    e.push_back(TouchAt(7610, 4, "Ended"));
    Play p = RunPlay(Scenario("Drills", 2, {{"events", e}, {"until", {{"at", 8000}}}}));
    ASSERT_EQ(p.exitCode, 0) << p.report.message;
    // Note ids: lower side first (3000 flick 0, 3060 tap 1, 7000 tap 2, 7000 flick 3), then the
    // left (drags 4, 5, taps 6, 7), the right (flicks 8, 9), the triangle note (10).
    EXPECT_EQ(p.Of(8).judgment, "purePerfect");
    EXPECT_GE(p.Of(8).runTime, 1000);  // judged when it reaches the line
    EXPECT_EQ(p.Of(9).judgment, "miss");
    EXPECT_EQ(p.Of(0).judgment, "miss");
    EXPECT_EQ(p.Of(1).judgment, "miss");
    EXPECT_EQ(p.Of(4).judgment, "purePerfect");
    EXPECT_EQ(p.Of(5).judgment, "purePerfect");
    EXPECT_GE(p.Of(5).runTime, 5000);
    EXPECT_EQ(p.Of(6).judgment, "purePerfect");
    EXPECT_EQ(p.Of(7).judgment, "purePerfect");
    EXPECT_EQ(p.Of(2).judgment, "purePerfect");
    EXPECT_EQ(p.Of(3).judgment, "miss");
    EXPECT_EQ(p.Of(10).judgment, "purePerfect");
    EXPECT_EQ(p.Of(10).noteType, "TN");
    EXPECT_EQ(p.report.judgments.size(), 11u);
}

TEST(PlayJudgment, UntouchedNotesAreMissedAndAutoPlayHitsEverything) {
    Play missed = RunPlay(Scenario("Drills", 0, {{"frameRate", 240}, {"until", {{"at", 8000}}}}));
    EXPECT_EQ(missed.Count("miss"), 12);
    for (const auto& j : missed.report.judgments) {
        EXPECT_LT(j.leftTime, -180);
        EXPECT_GE(j.leftTime, -185);  // the first frame past the window
    }
    EXPECT_EQ(missed.json()["stats"]["score"], 0);

    for (int difficulty : {1, 2}) {
        Play p = RunPlay(Scenario("Drills", difficulty, {{"frameRate", 240}, {"state", {{"isAutoPlay", true}}}, {"until", {{"at", 8000}}}}));
        EXPECT_EQ(p.Count("purePerfect"), p.report.totalNotes) << difficulty;
        EXPECT_EQ(static_cast<int>(p.report.judgments.size()), p.report.totalNotes);
        EXPECT_EQ(p.json()["stats"]["maxCombo"], p.report.totalNotes);
    }
}
