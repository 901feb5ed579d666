/*
 * Checks how the time of a hit becomes a judgment, and what that judgment does to the counters,
 * the log, the sound and the effects. The first tests call the rules directly; the others play a
 * single note in a HitWorld, where the clock is run to a chosen time, OnHit() is called on the
 * note, and the clock moves on until the judgment is recorded. The counters in Stats and the
 * finger count in FingerTouches are static, so tests set them by hand before the step that depends
 * on them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "chart/TriangleLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/SpriteRenderer.h"
#include "judge/FingerTouches.h"
#include "judge/Hit.h"
#include "judge/HitParticle.h"
#include "judge/JudgmentLog.h"
#include "judge/JudgmentRules.h"
#include "judge/NoteScript.h"
#include "judge/Stats.h"
#include "state/StaticThings.h"
#include "support/PlayWorld.h"

namespace {

TEST(JudgmentWindows, TapAndHoldHeadEdges) {
    struct Case {
        // Milliseconds left until the note is due: positive is early, negative is late.
        float t;
        std::optional<Judgment> tap;
        int hold;
    };
    // An edge on the early side belongs to the worse judgment and an edge on the late side to the
    // better one: 50 is Perfect but -50 is PurePerfect. Hold heads give 2 for either perfect, 1
    // for anything less and 0 once more than 180 ms late. At exactly 200 a tap gives no judgment,
    // while a hold head already gives 1.
    const Case cases[] = {
        {200, std::nullopt, 1},          {199.9f, Judgment::Bad, 1},      {180, Judgment::Bad, 1},
        {179.9f, Judgment::Good, 1},     {90, Judgment::Good, 1},          {89.9f, Judgment::Perfect, 2},
        {50, Judgment::Perfect, 2},      {49.9f, Judgment::PurePerfect, 2}, {0, Judgment::PurePerfect, 2},
        {-50, Judgment::PurePerfect, 2}, {-50.1f, Judgment::Perfect, 2},    {-90, Judgment::Perfect, 2},
        {-90.1f, Judgment::Good, 1},     {-180, Judgment::Good, 1},         {-180.1f, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tovarin::TapJudgment(c.t), c.tap) << "t = " << c.t;
        EXPECT_EQ(tovarin::HoldHeadResult(c.t), c.hold) << "t = " << c.t;
    }
}

TEST(JudgmentCounters, EachJudgmentChangesItsCounters) {
    NoteStatus note;
    test::PlayWorld w;
    engine::GameObject& g = w.scene().CreateGameObject("x");
    auto& c = g.AddComponent<HitParticle>();
    // Starting from 4, the three good judgments bring the combo to 7. It is set again to 3 before
    // the miss, since Bad has already cleared it and the reset would not show.
    Stats::combo = 4;
    tovarin::CountJudgment(Judgment::PurePerfect, note, c, 0);
    tovarin::CountJudgment(Judgment::Perfect, note, c, 0);
    tovarin::CountJudgment(Judgment::Good, note, c, 0);
    EXPECT_EQ(Stats::combo, 7);
    EXPECT_EQ(Stats::perfect, 2) << "perfect counts pure perfects too";
    EXPECT_EQ(Stats::purePerfect, 1);
    EXPECT_EQ(Stats::good, 1);
    tovarin::CountJudgment(Judgment::Bad, note, c, 0);
    EXPECT_EQ(Stats::combo, 0);
    Stats::combo = 3;
    tovarin::CountJudgment(Judgment::Miss, note, c, 0);
    EXPECT_EQ(Stats::combo, 0);
    EXPECT_EQ(Stats::bad, 1);
    EXPECT_EQ(Stats::miss, 1);
}

// One note on side 1 at 1000 ms, hit at `hitAt`, with a tap player that sounds.
struct HitWorld : test::PlayWorld {
    TriangleLoader* t = nullptr;
    engine::AudioSource* tapPlayer = nullptr;
    JudgmentRecorder rec;

    explicit HitWorld(const std::string& note) {
        StaticThings::isSE = true;
        engine::GameObject& p = scene().CreateGameObject("TapPlayer");
        // The samples are silence, as the tests only ask whether the player is playing.
        std::vector<float> samples(8000, 0.0f);
        tapPlayer = &p.AddComponent<engine::AudioSource>(engine::AudioClip::FromSamples("tap", 1, 8000, std::move(samples)), false);
        t = &AddTriangle(test::OneTriangle(R"("notesDown":[)" + note +
                                           R"(],"events":[{"eventType":"Idle"},{"eventType":"Idle"},{"eventType":"Idle"}])"));
    }
    // Null once the note has left the triangle's list, so it is read afresh each time and checked
    // before use.
    NoteStatus* Note() { return t->NoteStatus.empty() ? nullptr : t->NoteStatus[0]; }
    // Runs the clock up to `ms` in steps of 1 and then hits. The judgment is not in the log yet on
    // return; it takes a further frame. A failed ASSERT here leaves only this helper, not the test
    // that called it.
    void HitAt(float ms) {
        RunClock(0, ms, 1);
        ASSERT_NE(Note(), nullptr);
        Note()->Note->GetComponent<NoteScript>()->OnHit();
    }
    int Bursts() { return static_cast<int>(scene().FindObjectsOfType<HitParticle>().size()); }
};

TEST(NoteJudgment, ATapHit190MillisecondsEarlyIsABadWithoutSoundOrBurst) {
    HitWorld w(R"({"hitTime":1000,"noteType":"Tap"})");
    Stats::combo = 9;
    w.HitAt(809);
    // Judged at 810, the tap is 190 ms early, between the limits of 180 and 200 that make a Bad. A
    // Bad is counted and logged but gives neither sound nor burst.
    w.SetClock(810);
    w.Frame();
    ASSERT_EQ(w.rec.entries().size(), 1u);
    EXPECT_EQ(w.rec.entries()[0].judgment, Judgment::Bad);
    EXPECT_EQ(Stats::bad, 1);
    EXPECT_EQ(Stats::combo, 0);
    EXPECT_FALSE(w.tapPlayer->isPlaying());
    EXPECT_EQ(w.Bursts(), 0);
    EXPECT_EQ(w.Note(), nullptr) << "the note leaves play";
}

TEST(NoteJudgment, AJudgedTapSoundsAndShowsItsBurstOnTheLine) {
    HitWorld w(R"({"hitTime":1000,"noteType":"Tap","hitLocationX":1.5})");
    // The hit is made at 940 but judged in the next frame at 941. That is 59 ms early, inside the
    // Perfect range of 50 to 90.
    w.HitAt(940);
    w.SetClock(941);
    w.Frame();
    ASSERT_EQ(w.rec.entries().size(), 1u);
    EXPECT_EQ(w.rec.entries()[0].judgment, Judgment::Perfect) << "59 ms early";
    EXPECT_TRUE(w.tapPlayer->isPlaying());
    auto bursts = w.scene().FindObjectsOfType<HitParticle>();
    ASSERT_EQ(bursts.size(), 1u);
    engine::Transform& b = bursts[0]->transform();
    // The note's hitLocationX of 1.5 becomes 3 on the line, for the burst here and for the marker
    // below.
    EXPECT_EQ(b.localPosition(), (engine::Vector3{3, 0, 0}));
    EXPECT_EQ(b.localScale(), (engine::Vector3{2, 1.2f, 8}));
    EXPECT_FLOAT_EQ(bursts[0]->GetComponent<engine::SpriteRenderer>()->color.a, 0.3f) << "a plain perfect is faint";
    // The marker lies on the lane in the note's place by the end of the frame it appears in,
    // the frame that draws it first.
    auto markers = w.scene().FindObjectsOfType<Hit>();
    ASSERT_EQ(markers.size(), 1u);
    const engine::Vector3 at = markers[0]->transform().localPosition();
    EXPECT_FLOAT_EQ(at.x, 3);
    EXPECT_FLOAT_EQ(at.y, 0);
    const engine::Vector3 up = markers[0]->transform().localRotation() * engine::Vector3{0, 1, 0};
    EXPECT_NEAR(up.z, 1, 1e-4f) << "the marker's length runs along the lane, not up the screen";
    EXPECT_EQ(Stats::perfect, 1);
    EXPECT_EQ(Stats::purePerfect, 0);
}

TEST(NoteJudgment, HoldHeads) {
    struct Case {
        const char* name;
        float hitAt;       // clock at the hit (the hold is due at 1000 and lasts 500 ms)
        bool fingerStays;  // a finger on the screen for the rest of the hold
        Judgment end;
    };
    const Case cases[] = {
        {"190 ms early is good", 810, true, Judgment::Good},
        {"60 ms late is held as perfect and ends pure", 1060, true, Judgment::PurePerfect},
        {"lifting mid-hold breaks it", 1000, false, Judgment::Miss},
    };
    for (const Case& c : cases) {
        HitWorld w(R"({"hitTime":1000,"noteType":"LN","holdTime":500})");
        // The hold reads this static count to tell whether a finger is still down, so it has to be
        // 1 before the head is hit.
        FingerTouches::touchCount = 1;
        w.HitAt(c.hitAt);
        ASSERT_NE(w.Note(), nullptr);
        // A head that is only good ends the hold as Good at best. The broken hold also shows 2
        // here, since its head was hit on time; lifting the finger afterwards is what makes it a
        // Miss.
        EXPECT_EQ(w.Note()->NoteScript->HitResult, c.end == Judgment::Good ? 1 : 2) << c.name;
        EXPECT_EQ(Stats::combo, 0) << c.name << ": nothing counts at the head";
        if (!c.fingerStays) FingerTouches::touchCount = 0;
        // The tail is due at 1500, so running to 1600 leaves room for the judgment to fall.
        w.RunClock(c.hitAt + 1, 1600, 1);
        ASSERT_EQ(w.rec.entries().size(), 1u) << c.name;
        EXPECT_EQ(w.rec.entries()[0].judgment, c.end) << c.name;
    }
}

TEST(NoteJudgment, HoldsThatCannotBreakAndAHeadNeverHit) {
    {
        HitWorld w(R"({"hitTime":1000,"noteType":"LN","holdTime":500})");
        FingerTouches::touchCount = 1;
        w.HitAt(1000);
        w.RunClock(1001, 1361, 1);  // 139 ms before the tail
        FingerTouches::touchCount = 0;
        w.RunClock(1362, 1600, 1);
        ASSERT_EQ(w.rec.entries().size(), 1u);
        EXPECT_EQ(w.rec.entries()[0].judgment, Judgment::PurePerfect) << "lifting in the last 140 ms keeps it";
    }
    {
        HitWorld w(R"({"hitTime":1000,"noteType":"LN","holdTime":180})");
        w.HitAt(1000);
        // The finger is gone from the first step after the head, 179 ms before the tail. That is
        // outside the last 140 ms, so it is the shortness of the hold that keeps it whole.
        FingerTouches::touchCount = 0;
        w.RunClock(1001, 1400, 1);
        ASSERT_EQ(w.rec.entries().size(), 1u);
        EXPECT_EQ(w.rec.entries()[0].judgment, Judgment::PurePerfect) << "a hold of 180 ms cannot be broken";
    }
    {
        HitWorld w(R"({"hitTime":1000,"noteType":"LN","holdTime":500})");
        // A finger rests on the screen throughout, but OnHit() is never called. The resting finger
        // alone does not count as hitting the head.
        FingerTouches::touchCount = 1;
        w.RunClock(0, 1499, 1);
        EXPECT_TRUE(w.rec.entries().empty()) << "not a miss when the head passes";
        w.RunClock(1500, 1501, 1);
        ASSERT_EQ(w.rec.entries().size(), 1u);
        EXPECT_EQ(w.rec.entries()[0].judgment, Judgment::Miss) << "a miss when the tail arrives";
        EXPECT_EQ(Stats::miss, 1);
    }
}

TEST(NoteJudgment, ADragTouchedEarlyIsJudgedAtTheLineAndRepeatedHitsChangeNothing) {
    HitWorld w(R"({"hitTime":1000,"noteType":"Drag"})");
    // Touched 150 ms early, a tap would be Good. The drag waits for its own time instead and is
    // PurePerfect at 1000; the combo of 1 shows that the second OnHit() was not counted.
    w.HitAt(850);
    w.Note()->Note->GetComponent<NoteScript>()->OnHit();
    w.RunClock(851, 999, 1);
    EXPECT_TRUE(w.rec.entries().empty());
    w.RunClock(1000, 1000, 1);
    ASSERT_EQ(w.rec.entries().size(), 1u);
    EXPECT_EQ(w.rec.entries()[0].judgment, Judgment::PurePerfect);
    EXPECT_EQ(Stats::combo, 1);
}

TEST(NoteJudgment, PausedJudgingOperationsDoNothing) {
    HitWorld w(R"({"hitTime":1000,"noteType":"Tap"})");
    w.HitAt(1000);
    NoteScript& ns = *w.Note()->NoteScript;
    // The hit has been made but no frame has judged it. Calling both operations directly while
    // paused must leave the log and the combo untouched.
    Stats::isOnPause = true;
    ns.TapDestroy();
    ns.HoldDestroy();
    EXPECT_TRUE(w.rec.entries().empty());
    EXPECT_EQ(Stats::combo, 0);
}

}  // namespace
