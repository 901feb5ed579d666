// The timing analysis of a play's hits: what counts as a timed hit, the counts, mean and
// deviation, the histogram's buckets at the window edges, the accuracy over the song, and when
// an offset is suggested.

#include "judge/TimingAnalysis.h"

#include <gtest/gtest.h>

#include <vector>

#include "judge/JudgmentRules.h"

using namespace tovarin;

namespace {

JudgedHit Tap(float time, float offset) {
    const float leftTime = -offset;
    return {time, offset, TapJudgment(leftTime).value(), true};
}
JudgedHit Untimed(float time, Judgment judgment) { return {time, 0, judgment, false}; }

std::vector<JudgedHit> Hits(int count, float offset) {
    std::vector<JudgedHit> hits;
    for (int i = 0; i < count; ++i) hits.push_back(Tap(1000.0f + 100 * i, offset));
    return hits;
}

}  // namespace

TEST(TimingAnalysis, TapHitsAndPressedHoldHeadsCarryTheirOffsetLatePositive) {
    struct Case {
        const char* type;
        Judgment judgment;
        float leftTime;
        HoldHead head;
        bool timed;
        float offset;
    } cases[] = {
        {"Tap", Judgment::Perfect, 60, {}, true, -60},   // hit 60 ms before the note: early
        {"Tap", Judgment::Good, -120, {}, true, 120},    // 120 ms after: late
        {"Tap", Judgment::Miss, -181, {}, false, 0},     // the note pass's miss: no timing
        {"Drag", Judgment::PurePerfect, -3, {}, false, 0},
        // A hold is logged at its end; its timing is its head's.
        {"LN", Judgment::PurePerfect, -400, {true, 60}, true, -60},
        {"LN", Judgment::Good, -400, {true, -120}, true, 120},
        {"LN", Judgment::Good, -400, {true, 190}, true, -190},  // good for a hold, bad for a tap
        {"LN", Judgment::Miss, -1200, {true, -20}, true, 20},   // broken after a good press
        {"LN", Judgment::Miss, -400, {}, false, 0},             // its head never pressed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.leftTime << " head " << c.head.leftTime);
        JudgmentEntry e;
        e.runTime = 5000;
        e.noteType = c.type;
        e.judgment = c.judgment;
        e.leftTime = c.leftTime;
        e.head = c.head;
        const JudgedHit hit = HitOf(e);
        EXPECT_EQ(hit.timed, c.timed);
        EXPECT_EQ(hit.offset, c.offset);
        EXPECT_EQ(hit.time, 5000 + c.leftTime) << "the note's own time";
        EXPECT_EQ(hit.judgment, c.judgment);
    }
}

TEST(TimingAnalysis, CountsMeanDeviationAndHistogramOfAFixturePlay) {
    const std::vector<JudgedHit> play{
        Tap(1000, -60), Tap(2000, -20), Tap(3000, 0), Tap(4000, 20), Tap(5000, 60), Tap(6000, 100),
        Untimed(7000, Judgment::PurePerfect),  // a drag: counted in the graph, not in the timing
        Untimed(8000, Judgment::Miss),
    };
    const TimingSummary s = SummarizeTiming(play);
    EXPECT_EQ(s.hits, 6);
    EXPECT_EQ(s.early, 1);   // -60 (perfect)
    EXPECT_EQ(s.onTime, 3);  // -20, 0, 20
    EXPECT_EQ(s.late, 2);    // 60 (perfect), 100 (good)
    EXPECT_DOUBLE_EQ(s.mean, 100.0 / 6);
    // Population deviation of {-60, -20, 0, 20, 60, 100}.
    double squares = 0;
    for (double o : {-60.0, -20.0, 0.0, 20.0, 60.0, 100.0}) squares += (o - 100.0 / 6) * (o - 100.0 / 6);
    EXPECT_NEAR(s.deviation, std::sqrt(squares / 6), 1e-9);
    int total = 0;
    for (int n : s.histogram) total += n;
    EXPECT_EQ(total, 6);
    EXPECT_EQ(s.histogram[HistogramBucket(-60)], 1);
    EXPECT_EQ(s.histogram[HistogramBucket(100)], 1);
    EXPECT_EQ(s.songLength, 8000);
}

TEST(TimingAnalysis, HoldHeadsCountByTheTapWindowsWhateverTheHoldEarns) {
    // A hold earns pure perfect for a head within 90 ms and good out to 200 ms early, and
    // breaks or not afterwards; its head's timing is classed as a tap's would be.
    const auto head = [](float time, float offset, Judgment judgment) { return JudgedHit{time, offset, judgment, true}; };
    const std::vector<JudgedHit> play{
        Tap(1000, -20),
        head(2000, -60, Judgment::PurePerfect),  // outside the tap window: early
        head(3000, 50, Judgment::PurePerfect),   // on the window's edge: on time
        head(4000, 50.5f, Judgment::PurePerfect),
        head(5000, -190, Judgment::Good),        // early, in the first bucket
        head(6000, 30, Judgment::Miss),          // broken later: still its press's timing
        Untimed(7000, Judgment::Miss),           // a hold whose head was never pressed
    };
    const TimingSummary s = SummarizeTiming(play);
    EXPECT_EQ(s.hits, 6);
    EXPECT_EQ(s.early, 2);
    EXPECT_EQ(s.onTime, 3);
    EXPECT_EQ(s.late, 1);
    EXPECT_NEAR(s.mean, (-20 - 60 + 50 + 50.5 - 190 + 30) / 6.0, 1e-9);
    EXPECT_EQ(s.histogram[0], 1) << "190 ms early";
    EXPECT_EQ(s.histogram[HistogramBucket(50)], 1);
    EXPECT_EQ(s.histogram[HistogramBucket(50.5f)], 1);
    EXPECT_EQ(s.segments[20].breaks, 1) << "the broken hold breaks the graph where it lies";
    EXPECT_EQ(s.segments[kAccuracySegments - 1].breaks, 1);
}

TEST(TimingAnalysis, HistogramBucketsFollowTheWindowEdges) {
    ASSERT_EQ(kHistogramBuckets, 38u);
    // Bucket i covers (−200 + 10 i, −190 + 10 i]; a bucket's judgment is the window it lies in,
    // and each edge offset falls in the bucket of the judgment the tap rules give it.
    struct Case {
        float offset;
        std::size_t bucket;
        Judgment judgment;
    } cases[] = {
        {-199.5f, 0, Judgment::Bad},        {-190, 0, Judgment::Bad},          {-180, 1, Judgment::Bad},
        {-179.5f, 2, Judgment::Good},       {-90, 10, Judgment::Good},         {-89.5f, 11, Judgment::Perfect},
        {-50, 14, Judgment::Perfect},       {-49.5f, 15, Judgment::PurePerfect}, {0, 19, Judgment::PurePerfect},
        {50, 24, Judgment::PurePerfect},    {50.5f, 25, Judgment::Perfect},    {90, 28, Judgment::Perfect},
        {90.5f, 29, Judgment::Good},        {180, 37, Judgment::Good},         {500, 37, Judgment::Good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(HistogramBucket(c.offset), c.bucket);
        EXPECT_EQ(BucketJudgment(c.bucket), c.judgment);
        if (c.offset < 200 && c.offset > -200 && c.offset <= 180)
            EXPECT_EQ(TapJudgment(-c.offset).value(), c.judgment) << "the tap rules agree";
    }
}

TEST(TimingAnalysis, AccuracyOverTheSongShowsWhereThePlayerBroke) {
    // 24 segments over 0..24000 ms: perfects everywhere, goods in segment 5, misses in 12.
    std::vector<JudgedHit> play;
    for (int i = 0; i < 24; ++i) {
        const float t = 1000.0f * i + 500;
        play.push_back(Tap(t, 0));
        if (i == 5) play.push_back(Tap(t + 1, 120));
        if (i == 12) play.push_back(Untimed(t + 1, Judgment::Miss));
    }
    play.push_back(Untimed(24000, Judgment::Bad));  // the last note: the end of the graph
    const TimingSummary s = SummarizeTiming(play);
    EXPECT_EQ(s.songLength, 24000);
    EXPECT_DOUBLE_EQ(s.segments[0].accuracy, 100);
    EXPECT_DOUBLE_EQ(s.segments[5].accuracy, 80);  // (1 + 0.6) / 2
    EXPECT_EQ(s.segments[5].breaks, 0);
    EXPECT_DOUBLE_EQ(s.segments[12].accuracy, 50);
    EXPECT_EQ(s.segments[12].breaks, 1);
    EXPECT_EQ(s.segments[23].notes, 2) << "the last note falls in the last segment";
    EXPECT_EQ(s.segments[23].breaks, 1);
    EXPECT_EQ(SummarizeTiming({}).segments[0].notes, 0);
}

TEST(TimingAnalysis, AnOffsetIsSuggestedOnlyForEnoughHitsAndAClearMean) {
    struct Case {
        int hits;
        float offset;
        int current;
        std::optional<int> suggested;
    } cases[] = {
        {20, 30, 0, 30},           // late: the offset grows by the mean
        {20, -25, 40, 15},         // early: it shrinks
        {19, 30, 0, std::nullopt}, // too few hits
        {40, 10, 0, std::nullopt}, // |mean| ≤ 10 ms
        {40, -10, 0, std::nullopt},
        {40, 10.5f, 0, 11},
        {40, 60, 480, 500},        // within the setting's range
        {40, 60, 500, std::nullopt},  // already at the end of the range: nothing would change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hits << " hits at " << c.offset << " from " << c.current);
        EXPECT_EQ(SuggestedOffset(SummarizeTiming(Hits(c.hits, c.offset)), c.current), c.suggested);
    }
    // Untimed judgments never make up the count; pressed hold heads do.
    std::vector<JudgedHit> play = Hits(19, 30);
    for (int i = 0; i < 10; ++i) play.push_back(Untimed(9000, Judgment::PurePerfect));
    EXPECT_EQ(SuggestedOffset(SummarizeTiming(play), 0), std::nullopt);
    JudgmentEntry hold;
    hold.noteType = "LN";
    hold.judgment = Judgment::PurePerfect;
    hold.leftTime = -500;
    hold.head = {true, -30};
    play.push_back(HitOf(hold));
    EXPECT_EQ(SuggestedOffset(SummarizeTiming(play), 0), 30);
}
