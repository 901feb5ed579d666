// The hit feedback's rules: each judgment's caption and its early/late mark, where a hit at
// each window edge sits on the error bar, the mean of the latest hits and the running accuracy.

#include "judge/HitFeedback.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "judge/JudgmentRules.h"
#include "judge/JudgmentWindows.h"
#include "judge/TimingAnalysis.h"

using namespace tovarin;

namespace {

JudgmentEntry Entry(Judgment j, const char* type, float leftTime) {
    JudgmentEntry e;
    e.judgment = j;
    e.noteType = type;
    e.leftTime = leftTime;
    return e;
}

/// A hold's entry (at its head's press, or at its end) with its head pressed at `headLeftTime`.
JudgmentEntry Hold(Judgment j, float headLeftTime, float leftTime = -300) {
    JudgmentEntry e = Entry(j, "LN", leftTime);
    e.head = {true, headLeftTime};
    return e;
}

}  // namespace

TEST(HitFeedback, CaptionAndTimingMarkForEveryJudgmentKind) {
    struct Case {
        Judgment judgment;
        const char* type;
        float leftTime;
        const char* text;
        HitTiming timing;
    };
    const Case cases[] = {
        {Judgment::PurePerfect, "Tap", 49.9f, "PURE PERFECT", HitTiming::None},
        {Judgment::PurePerfect, "Tap", -50, "PURE PERFECT", HitTiming::None},
        {Judgment::Perfect, "Tap", 50, "PERFECT", HitTiming::Early},
        {Judgment::Perfect, "Tap", -50.1f, "PERFECT", HitTiming::Late},
        {Judgment::Good, "Tap", 179, "GOOD", HitTiming::Early},
        {Judgment::Good, "Tap", -180, "GOOD", HitTiming::Late},
        {Judgment::Bad, "Tap", 199, "BAD", HitTiming::Early},
        {Judgment::Miss, "Tap", -181, "MISS", HitTiming::None},
        // Judged at the line or at their end: no timing of their own.
        {Judgment::PurePerfect, "Drag", -3, "PURE PERFECT", HitTiming::None},
        {Judgment::PurePerfect, "Flick", 12, "PURE PERFECT", HitTiming::None},
        {Judgment::PurePerfect, "TN", -8, "PURE PERFECT", HitTiming::None},
        {Judgment::Miss, "LN", -400, "MISS", HitTiming::None},  // a hold whose head was never pressed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.leftTime));
        const HitCaption caption = CaptionOf(Entry(c.judgment, c.type, c.leftTime));
        EXPECT_EQ(caption.text, c.text);
        EXPECT_EQ(caption.timing, c.timing);
    }
    // A hold's head at the window edges: the caption of what the hold earns, the mark of the tap
    // windows (a hold's pure perfect spans 90 ms either way, the mark's window 50).
    const Case heads[] = {
        {Judgment::Good, "LN", 199, "GOOD", HitTiming::Early},  // bad for a tap, good for a hold
        {Judgment::Good, "LN", 90, "GOOD", HitTiming::Early},
        {Judgment::PurePerfect, "LN", 89.9f, "PURE PERFECT", HitTiming::Early},
        {Judgment::PurePerfect, "LN", 50, "PURE PERFECT", HitTiming::Early},
        {Judgment::PurePerfect, "LN", 49.9f, "PURE PERFECT", HitTiming::None},
        {Judgment::PurePerfect, "LN", -50, "PURE PERFECT", HitTiming::None},
        {Judgment::PurePerfect, "LN", -50.1f, "PURE PERFECT", HitTiming::Late},
        {Judgment::PurePerfect, "LN", -90, "PURE PERFECT", HitTiming::Late},
        {Judgment::Good, "LN", -90.1f, "GOOD", HitTiming::Late},
        {Judgment::Good, "LN", -180, "GOOD", HitTiming::Late},
        {Judgment::Miss, "LN", -120, "MISS", HitTiming::None},  // pressed late, then broken
    };
    for (const Case& c : heads) {
        SCOPED_TRACE(testing::Message() << "hold head at " << c.leftTime);
        const HitCaption caption = CaptionOf(Hold(c.judgment, c.leftTime));
        EXPECT_EQ(caption.text, c.text);
        EXPECT_EQ(caption.timing, c.timing);
    }
    EXPECT_EQ(TimingMark(HitTiming::Early), "EARLY");
    EXPECT_EQ(TimingMark(HitTiming::Late), "LATE");
    EXPECT_EQ(TimingMark(HitTiming::None), "");
}

TEST(HitFeedback, ATapsTimingMarkAgreesWithItsJudgmentAcrossTheWindows) {
    // Every tap the rules judge, by 0.5 ms steps: a mark exactly when it is not a pure perfect,
    // early while leftTime is positive.
    for (float t = -kGoodWindow; t < kBadWindow; t += 0.5f) {
        const std::optional<Judgment> j = TapJudgment(t);
        ASSERT_TRUE(j) << t;
        const HitCaption c = CaptionOf(Entry(*j, "Tap", t));
        if (*j == Judgment::PurePerfect) EXPECT_EQ(c.timing, HitTiming::None) << t;
        else EXPECT_EQ(c.timing, t > 0 ? HitTiming::Early : HitTiming::Late) << t;
    }
}

TEST(HitFeedback, ATickSitsAtItsOffsetAlongTheBarWithTheWindowEdgesOnTheBandEdges) {
    // The bar runs from the earliest counted hit (200 ms early) to the latest (180 ms late).
    const float span = kBadWindow + kGoodWindow;
    struct Case {
        float leftTime;
        float position;
    };
    const Case cases[] = {
        {kBadWindow, 0},
        {kGoodWindow, (kBadWindow - kGoodWindow) / span},
        {kPerfectWindow, (kBadWindow - kPerfectWindow) / span},
        {kPurePerfectWindow, (kBadWindow - kPurePerfectWindow) / span},
        {0, kBadWindow / span},
        {-kPurePerfectWindow, (kBadWindow + kPurePerfectWindow) / span},
        {-kPerfectWindow, (kBadWindow + kPerfectWindow) / span},
        {-kGoodWindow, 1},
        {kBadWindow + 50, 0},   // clamped to the ends
        {-kGoodWindow - 50, 1},
    };
    for (const Case& c : cases) {
        JudgmentEntry e = Entry(Judgment::Good, "Tap", c.leftTime);
        EXPECT_NEAR(ErrorBarPosition(HitOf(e).offset), c.position, 1e-6f) << c.leftTime;
        // A hold's head pressed as early or late sits where the tap does, whenever it is logged.
        EXPECT_EQ(ErrorBarPosition(HitOf(Hold(Judgment::PurePerfect, c.leftTime, -700)).offset),
                  ErrorBarPosition(HitOf(e).offset))
            << c.leftTime;
    }
    // A tick takes the colour of the band it falls in, as a tap there is judged; beyond the
    // ends, the end bands'.
    for (float t = -kGoodWindow; t < kBadWindow; t += 0.5f) EXPECT_EQ(ErrorBarJudgment(-t), TapJudgment(t)) << t;
    EXPECT_EQ(ErrorBarJudgment(-kBadWindow - 5), Judgment::Bad);
    EXPECT_EQ(ErrorBarJudgment(kGoodWindow + 5), Judgment::Good);
    // The bands tile the bar with no gap, each coloured by the judgment a hit inside it earns.
    const auto bands = ErrorBarBands();
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands.front().from, ErrorBarEarliest());
    EXPECT_EQ(bands.back().to, ErrorBarLatest());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (i > 0) EXPECT_EQ(bands[i].from, bands[i - 1].to);
        const float middle = (bands[i].from + bands[i].to) / 2;
        EXPECT_EQ(TapJudgment(-middle), bands[i].judgment) << "band " << i;
    }
}

TEST(HitFeedback, AHoldShowsItsTimingAtItsHeadAndAtItsEndOnlyAMiss) {
    // What a judged entry adds when the log hands it over; the hold-head entry itself always
    // shows its caption and tick.
    struct Case {
        const char* what;
        JudgmentEntry entry;
        bool caption, tick;
    };
    const Case cases[] = {
        {"tap", Entry(Judgment::Perfect, "Tap", 60), true, true},
        {"tap missed", Entry(Judgment::Miss, "Tap", -181), true, false},
        {"drag", Entry(Judgment::PurePerfect, "Drag", -2), true, false},
        {"hold held", Hold(Judgment::PurePerfect, 60), false, false},
        {"hold held, good", Hold(Judgment::Good, -120), false, false},
        {"hold broken", Hold(Judgment::Miss, -20), true, false},
        {"hold never pressed", Entry(Judgment::Miss, "LN", -400), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EntryFeedback shows = FeedbackOf(c.entry);
        EXPECT_EQ(shows.caption, c.caption);
        EXPECT_EQ(shows.tick, c.tick);
    }
}

TEST(HitFeedback, TheMeanIsOfTheLatestTwentyHits) {
    RecentOffsets recent;
    EXPECT_EQ(recent.count(), 0u);
    EXPECT_EQ(recent.mean(), 0);
    for (int i = 0; i < 10; ++i) recent.Add(100);  // pushed out by the next twenty
    for (int i = 0; i < 20; ++i) recent.Add(i % 2 == 0 ? -10.0f : 30.0f);
    EXPECT_EQ(recent.count(), RecentOffsets::kSize);
    EXPECT_FLOAT_EQ(recent.mean(), 10);
}

TEST(HitFeedback, RunningAccuracyFollowsTheResultsFormula) {
    std::array<char, 16> buffer{};
    struct Case {
        int perfect, good, bad, miss;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 0, 0, "100.00%"},     // nothing judged yet
        {3, 0, 0, 0, "100.00%"},
        {1, 1, 0, 0, "80.00%"},      // a good counts 0.6
        {2, 0, 1, 1, "50.00%"},      // bad notes count with the misses
        {2, 0, 0, 1, "66.66%"},      // cut, not rounded, as the results screen cuts it
        {0, 0, 0, 5, "0.00%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccuracyText(RunningAccuracyHundredths(c.perfect, c.good, c.bad, c.miss), buffer), c.text);
}
