/*
 * Checks the pass that a triangle makes over its notes and tempo lines in each frame: spawning,
 * moving, judging, missing and removing them. The tests build one triangle straight from chart
 * text and set the play clock themselves, so no loader or music is involved and times are exact to
 * the millisecond. Hits are made by calling the note's script, and results are read from the
 * triangle's records, from Stats and from a judgment recorder. Settings, counters and the finger
 * count are shared static state, set before the frames they should affect.
 */
#include <gtest/gtest.h>

#include <string>

#include "chart/ChartLoader.h"
#include "chart/TriangleLoader.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "judge/FingerTouches.h"
#include "judge/JudgmentLog.h"
#include "judge/NoteScript.h"
#include "judge/Stats.h"
#include "state/StaticThings.h"
#include "support/PlayWorld.h"

namespace {

// A bare list without brackets, so that tests can join further events in front of it or behind it.
constexpr const char* kIdle = R"({"eventType":"Idle"},{"eventType":"Idle"},{"eventType":"Idle"})";

// A chart with one triangle and all its notes in the down lane. The tests rely on note ids that
// count from 0 in the order of this list.
std::string Notes(const std::string& down) {
    return test::OneTriangle(R"("notesDown":[)" + down + R"(],"events":[)" + kIdle + "]");
}

// Finds a note still in play by its id. A judged or missed note has left the list, so the tests
// read nullptr as "finished"; look a record up again after frames that may have removed it.
NoteStatus* Rec(TriangleLoader& t, int id) {
    for (NoteStatus* r : t.NoteStatus)
        if (r->NoteID == id) return r;
    return nullptr;
}

// Marks a note as hit without a touch; the judgment follows in the next pass. The note must
// already be spawned. A failed assertion leaves only this helper, and the calling test goes on.
void HitNote(NoteStatus& r) {
    ASSERT_TRUE(r.isInstantiated);
    r.Note->GetComponent<NoteScript>()->OnHit();
}

TEST(NotePass, ANoteIsSpawnedSixHundredMillisecondsBeforeItIsDue) {
    test::PlayWorld w;
    TriangleLoader& t = w.AddTriangle(Notes(R"({"hitTime":2000,"noteType":"Tap"})"));
    // The lane is 400 units long and a note covers 400 / 600 = 0.6667 units per ms. At 1398 the
    // note is 602 ms away and still out of reach; at 1400 it is exactly 400 units away and
    // appears.
    w.RunClock(0, 1398, 2);
    EXPECT_FALSE(Rec(t, 0)->isInstantiated);
    w.RunClock(1400, 1402, 2);
    NoteStatus& r = *Rec(t, 0);
    ASSERT_TRUE(r.isInstantiated);
    engine::Transform& note = r.Note->transform();
    EXPECT_EQ(note.parent(), t.Sides[2]) << "side 1 lives in holder 2";
    EXPECT_NEAR(note.localPosition().z, 400 - 2 * 0.6667f, 0.01f);
    EXPECT_EQ(r.SR->sortingOrder, 0);
    EXPECT_FALSE(r.NoteCollider) << "no touch target before 200 ms";
    w.RunClock(1800, 1802, 2);
    ASSERT_TRUE(r.NoteCollider) << "a touch target from 200 ms on";
    EXPECT_EQ(r.NoteCollider->layer, TriangleLoader::kTapLayer);
}

TEST(NotePass, NothingHappensBeforeTheFirstSegmentBegins) {
    test::PlayWorld w;
    // The SpeedFactor at 0 lies earlier in time, but the default segment at 10 ms heads the list.
    TriangleLoader& t = w.AddTriangle(test::OneTriangle(
        R"("notesDown":[{"hitTime":100,"noteType":"Tap"}],"events":[{"eventType":"SpeedFactor","startTime":0,"startValue":1},)" +
        std::string(kIdle) + "]"));
    w.RunClock(0, 9, 1);
    EXPECT_FALSE(t.thisSpeedEvent.has_value());
    EXPECT_FALSE(Rec(t, 0)->isInstantiated);
    // The note at 100 ms is only 90 ms away, well inside the lane, so it was held back until now
    // only because no segment had begun.
    w.RunClock(10, 10, 1);
    EXPECT_TRUE(t.thisSpeedEvent.has_value());
    EXPECT_TRUE(Rec(t, 0)->isInstantiated);
    EXPECT_EQ(t.FunctionList.size(), 1u) << "one segment begins per frame";
    // The clock stays at 10: another frame, not more time, starts the segment still waiting in the
    // list.
    w.Frame();
    EXPECT_TRUE(t.FunctionList.empty());
}

TEST(NotePass, APausedPlayLeavesEveryNoteWhereItIs) {
    test::PlayWorld w;
    TriangleLoader& t = w.AddTriangle(Notes(R"({"hitTime":1000,"noteType":"Tap"},{"hitTime":1100,"noteType":"Tap"},
        {"hitTime":3000,"noteType":"Tap"})"));
    w.RunClock(0, 900, 10);
    const float z = Rec(t, 0)->Note->transform().localPosition().z;
    Stats::isOnPause = true;
    // Unpaused, the notes at 1000 and 1100 would be missed once the clock passes 1180 and 1280.
    w.RunClock(900, 1500, 10);  // even a clock that moves on changes nothing while paused
    EXPECT_EQ(t.NoteStatus.size(), 3u) << "nothing is missed or removed";
    EXPECT_TRUE(t.disabledID.empty());
    EXPECT_EQ(Rec(t, 0)->Note->transform().localPosition().z, z);
    EXPECT_FALSE(Rec(t, 2)->isInstantiated) << "nothing is spawned";
    EXPECT_EQ(Stats::miss, 0);
}

TEST(NotePass, AnUnhitNoteIsAMissOnceItIsMoreThan180MillisecondsLate) {
    test::PlayWorld w;
    JudgmentRecorder rec;
    TriangleLoader& t = w.AddTriangle(Notes(R"({"hitTime":1000,"noteType":"Tap"},{"hitTime":2000,"noteType":"Tap"})"));
    // A running combo, so that the reset by the miss can be seen.
    Stats::combo = 5;
    w.RunClock(0, 1180, 10);
    EXPECT_EQ(Stats::miss, 0) << "at -180 it is still in play";
    w.SetClock(1181);
    w.Frame();
    EXPECT_EQ(Stats::miss, 1);
    EXPECT_EQ(Stats::combo, 0);
    EXPECT_EQ(Rec(t, 0), nullptr);
    ASSERT_EQ(rec.entries().size(), 1u);
    EXPECT_EQ(rec.entries()[0].judgment, Judgment::Miss);
    EXPECT_EQ(rec.entries()[0].noteID, 0);
    EXPECT_EQ(rec.entries()[0].noteType, "Tap");
    EXPECT_EQ(rec.entries()[0].triangle, 0);
    EXPECT_FLOAT_EQ(rec.entries()[0].leftTime, -181);
}

TEST(NotePass, HitDragsAndFlicksWaitForTheLineAHitTapLeavesAtOnce) {
    test::PlayWorld w;
    JudgmentRecorder rec;
    TriangleLoader& t = w.AddTriangle(Notes(R"({"hitTime":1000,"noteType":"Drag"},{"hitTime":1000,"noteType":"Flick"},
        {"hitTime":1000,"noteType":"Tap"})"));
    w.RunClock(0, 850, 10);
    // All three are hit 150 ms early. The next pass, at 851, judges the tap as good with 149 ms
    // left, while the drag and the flick are kept and judged with 0 ms left at 1000. That is why
    // the tap comes first in the record.
    for (int id = 0; id < 3; ++id) HitNote(*Rec(t, id));
    w.SetClock(851);
    w.Frame();
    EXPECT_EQ(Rec(t, 2), nullptr) << "the tap is judged in the pass that finds it hit";
    ASSERT_NE(Rec(t, 0), nullptr);
    ASSERT_NE(Rec(t, 1), nullptr);
    EXPECT_FALSE(Rec(t, 0)->NoteCollider) << "a hit drag gives its target back";
    w.RunClock(861, 999, 10);
    EXPECT_NE(Rec(t, 0), nullptr);
    EXPECT_NE(Rec(t, 1), nullptr);
    w.SetClock(1000);
    w.Frame();
    EXPECT_TRUE(t.NoteStatus.empty());
    ASSERT_EQ(rec.entries().size(), 3u);
    EXPECT_EQ(rec.entries()[0].judgment, Judgment::Good) << "the tap, 149 ms early";
    EXPECT_EQ(rec.entries()[1].judgment, Judgment::PurePerfect);
    EXPECT_EQ(rec.entries()[1].leftTime, 0);
    EXPECT_EQ(rec.entries()[2].judgment, Judgment::PurePerfect);
    EXPECT_EQ(Stats::combo, 3);
}

TEST(NotePass, HoldsEndByTheirLengthAndBreakWhenLetGo) {
    test::PlayWorld w;
    JudgmentRecorder rec;
    TriangleLoader& t = w.AddTriangle(Notes(R"({"hitTime":1000,"noteType":"LN","holdTime":150},
        {"hitTime":3000,"noteType":"LN","holdTime":500},{"hitTime":5000,"noteType":"LN","holdTime":500})"));
    // Stands for a finger resting on the screen. A hit hold lasts only while this is not 0.
    FingerTouches::touchCount = 1;
    w.RunClock(0, 1000, 10);
    HitNote(*Rec(t, 0));
    // lt is hitTime minus the clock. The short hold gets the late window of 180 ms on top of its
    // length: at 1320 the sum is -320 + 150 = -170, at 1330 it is -180 and the hold ends. The 500
    // ms hold gets no such extra and ends as soon as its sum falls below 0, at 3501.
    w.RunClock(1010, 1320, 10);
    EXPECT_NE(Rec(t, 0), nullptr) << "lt + hold = -170";
    w.RunClock(1330, 1330, 10);
    EXPECT_EQ(Rec(t, 0), nullptr) << "a 150 ms hold ends at lt + hold <= -180";

    w.RunClock(1340, 3000, 10);
    HitNote(*Rec(t, 1));
    w.RunClock(3010, 3500, 10);
    EXPECT_NE(Rec(t, 1), nullptr) << "lt + hold = 0";
    w.RunClock(3501, 3501, 1);
    EXPECT_EQ(Rec(t, 1), nullptr) << "a 500 ms hold ends at lt + hold < 0";

    // Let go 200 ms after the head with 300 ms still to run.
    w.RunClock(3510, 5000, 10);
    NoteStatus& third = *Rec(t, 2);
    HitNote(third);
    w.RunClock(5010, 5190, 10);
    // The broken hold is not removed at once. It loses its touch target, changes colour and has
    // its hit result cleared, then runs on to its end, where lt + hold is -510 + 500 = -10 and the
    // miss is recorded.
    FingerTouches::touchCount = 0;
    w.RunClock(5200, 5200, 10);
    EXPECT_FALSE(third.NoteCollider);
    EXPECT_EQ(third.SR->color, t.Unsorbed);
    EXPECT_EQ(third.NoteScript->HitResult, 0);
    w.RunClock(5210, 5510, 10);
    ASSERT_EQ(rec.entries().size(), 3u);
    EXPECT_EQ(rec.entries()[0].judgment, Judgment::PurePerfect);
    EXPECT_EQ(rec.entries()[1].judgment, Judgment::PurePerfect);
    EXPECT_EQ(rec.entries()[2].judgment, Judgment::Miss) << "a broken hold ends as a miss";
    EXPECT_EQ(rec.entries()[2].noteType, "LN");
}

TEST(NotePass, AcceleratedApproachCurvesPositionsAndCapsHoldLengths) {
    test::PlayWorld w;
    StaticThings::isADNS = true;
    TriangleLoader& t = w.AddTriangle(Notes(R"({"hitTime":1000,"noteType":"Tap"},{"hitTime":1600,"noteType":"LN","holdTime":100000})"));
    w.SetClock(400);  // the tap is 600 ms (400 units) away
    w.Frame();
    const NoteStatus& tap = *Rec(t, 0);
    ASSERT_TRUE(tap.isInstantiated);
    EXPECT_NEAR(tap.Note->transform().localPosition().z, 6 * 100, 0.05f) << "d = N is drawn at 6 * speed";
    w.SetClock(1000);
    w.Frame();
    EXPECT_NEAR(tap.Note->transform().localPosition().z, 0, 1e-3f) << "d = 0 at 0";
    // At 1000 the hold is 600 ms away and has just come into view. Its 100000 ms would be some
    // 66,667 units at the plain rate, far over the cap of 1000.
    const NoteStatus& hold = *Rec(t, 1);
    ASSERT_TRUE(hold.isInstantiated);
    EXPECT_LE(hold.Note->transform().localScale().y, 1000.0f);
    EXPECT_EQ(hold.Note->transform().localScale().y, 1000.0f) << "a very long hold is capped";
}

TEST(NotePass, AutoPlayHitsEveryNoteAtTheLine) {
    test::PlayWorld w;
    JudgmentRecorder rec;
    StaticThings::isAutoPlay = true;
    TriangleLoader& t = w.AddTriangle(Notes(R"({"hitTime":1000,"noteType":"Tap"},{"hitTime":1003,"noteType":"Drag"},
        {"hitTime":1005,"noteType":"LN","holdTime":600},{"hitTime":1007,"noteType":"Flick"})"));
    FingerTouches::touchCount = 1;
    // The clock moves in steps of 8 ms, so the notes at 1003, 1005 and 1007 fall between two
    // frames and are met at 1008. Auto play may therefore be late by less than one step, but not
    // early.
    w.RunClock(0, 2000, 8);
    EXPECT_TRUE(t.NoteStatus.empty());
    ASSERT_EQ(rec.entries().size(), 4u);
    for (const JudgmentEntry& e : rec.entries()) EXPECT_EQ(e.judgment, Judgment::PurePerfect) << e.noteType;
    EXPECT_LE(rec.entries()[0].leftTime, 0);
    EXPECT_GT(rec.entries()[0].leftTime, -8);
    EXPECT_EQ(Stats::combo, 4);
    EXPECT_EQ(Stats::purePerfect, 4);
}

TEST(NotePass, TempoLinesScrollWithTheNotesAndTakeThePicturesColour) {
    test::PlayWorld w2;
    TriangleLoader& lines = w2.AddTriangle(test::OneTriangle(
        R"("notesDown":[{"hitTime":2100,"noteType":"Tap"}],"events":[)" + std::string(kIdle) + "]",
        R"([{"bpm":120,"beat":1,"time":500}])"));
    w2.RunClock(0, 200, 10);
    // At 120 bpm and beat 1 the lines lie 60000 / 120 = 500 ms apart: 500, 1000, 1500 and 2000.
    // The next, at 2500, would lie after the last note at 2100.
    ASSERT_EQ(lines.TempoLines.size(), 4u);
    NoteStatus& first = *lines.TempoLines[0];  // at 500 ms
    ASSERT_TRUE(first.isInstantiated);
    // The line takes half of every channel, alpha included: 0.8 becomes 0.4.
    lines.TriTexture->color = engine::Color(1, 0.5f, 1, 0.8f);
    w2.SetClock(210);
    w2.Frame();
    EXPECT_EQ(first.Note->transform().parent(), lines.Sides[5]);
    EXPECT_NEAR(first.Note->transform().localPosition().z, (500 - 210) * 0.66667f, 0.01f);
    EXPECT_EQ(first.SR->color, (engine::Color(0.5f, 0.25f, 0.5f, 0.4f)));
    w2.RunClock(220, 510, 10);
    EXPECT_EQ(lines.TempoLines.size(), 3u) << "a passed line is removed";
}

}  // namespace

// After every pass a note still in play holds an object exactly when it lies within the lane
// length, and a tempo line not yet passed exactly when it lies within it (a line at exactly the
// lane length keeps what it had). That is what walking every record gives, wherever the lane
// goes: a pass cut short would leave a note in view without its object.
TEST(NotePass, RecordsHoldObjectsExactlyWhenWithinTheLaneLength) {
    struct Case {
        const char* name;
        std::string events;
        std::string notes;
        float until;
    };
    const Case cases[] = {
        {"a far-future note", kIdle,
         R"({"hitTime":1000,"noteType":"Tap"},{"hitTime":1200,"noteType":"LN","holdTime":2500},
            {"hitTime":1500,"noteType":"Drag"},{"hitTime":30000,"noteType":"Tap"})",
         30400},
        // Backwards from 2000 ms: the note at 3500 lies behind the one at 1900 on the lane, so
        // it is in view while the earlier one is still beyond the lane length.
        {"a negative speed segment",
         std::string(kIdle) + R"(,{"eventType":"SpeedFactor","startTime":2000,"startValue":-1},
            {"eventType":"SpeedFactor","startTime":4000,"startValue":2})",
         R"({"hitTime":1900,"noteType":"Tap"},{"hitTime":3500,"noteType":"Tap"},
            {"hitTime":4600,"noteType":"Flick"},{"hitTime":5200,"noteType":"LN","holdTime":400})",
         6000},
    };
    for (const Case& c : cases) {
        test::PlayWorld w;
        TriangleLoader& t = w.AddTriangle(test::OneTriangle(
            R"("notesDown":[)" + c.notes + R"(],"events":[)" + c.events + "]", R"([{"bpm":300,"beat":1,"time":0}])"));
        const float N = static_cast<float>(StaticThings::noteDistance);
        const NoteStatus* last = nullptr;
        bool lastShown = false;
        for (float clock = 0; clock <= c.until; clock += 7) {
            w.SetClock(clock);
            w.Frame();
            // Until the first segment begins there is no offset to measure distances from.
            if (!t.thisSpeedEvent) continue;
            // Taken while every note is still listed. Later it is only compared with listed
            // records and never followed, because the note itself may be gone by then.
            if (!last) last = t.NoteStatus.back();
            const float O = t.NoteOffsetDistance;
            for (const NoteStatus* r : t.NoteStatus) {
                EXPECT_EQ(r->isInstantiated, r->positionZ - O <= N) << c.name << ": note " << r->NoteID << " at " << clock;
                lastShown = lastShown || (r == last && r->isInstantiated);
            }
            for (const NoteStatus* l : t.TempoLines) {
                const float d = l->positionZ - O;
                if (l->isInstantiated) {
                    EXPECT_LE(d, N) << c.name << ": line " << l->NoteID << " at " << clock;
                } else if (l->hitTime - clock > 0) {
                    // Lines are checked more loosely than notes: at exactly N either state is
                    // allowed, and a line whose time has come may have lost its object.
                    EXPECT_GE(d, N) << c.name << ": line " << l->NoteID << " at " << clock;
                }
            }
        }
        // Both checks guard against an empty success: the loop must have lasted until the last
        // note was shown and unhit notes ran out.
        EXPECT_TRUE(lastShown) << c.name << ": the last note came into view";
        EXPECT_GT(Stats::miss, 0) << c.name << ": notes were played through";
    }
}
