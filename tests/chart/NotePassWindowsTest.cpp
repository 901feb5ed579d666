// The note pass at the edges of the judgment windows: for each kind of note, a hit found by the
// pass at a given time left, the judgment it records and whether the note leaves play.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "chart/TriangleLoader.h"
#include "engine/core/GameObject.h"
#include "judge/FingerTouches.h"
#include "judge/JudgmentLog.h"
#include "judge/NoteScript.h"
#include "support/PlayWorld.h"

namespace {

constexpr float kHitTime = 1000;
constexpr const char* kIdle = R"({"eventType":"Idle"},{"eventType":"Idle"},{"eventType":"Idle"})";

std::string OneNote(const std::string& kind, float holdMs = 0) {
    const std::string note = R"({"hitTime":1000,"noteType":")" + kind + R"(","holdTime":)" + std::to_string(holdMs) + "}";
    if (kind == "TN")
        return test::OneTriangle(R"("trNotes":[{"hitTime":1000,"hitSide":"Left"}],"events":[)" + std::string(kIdle) + "]");
    return test::OneTriangle(R"("notesDown":[)" + note + R"(],"events":[)" + kIdle + "]");
}

NoteStatus* OnlyNote(TriangleLoader& t) { return t.NoteStatus.empty() ? nullptr : t.NoteStatus.front(); }

std::string Name(const std::optional<Judgment>& j) { return j ? std::string(JudgmentName(*j)) : "none"; }

/// Brings the note into view, runs a pass at `leftMs`, hits the note if it is still in play and
/// runs the pass at `leftMs` again.
void HitAt(test::PlayWorld& w, TriangleLoader& t, float leftMs) {
    w.RunClock(0, 500, 10);
    w.SetClock(kHitTime - leftMs);
    w.Frame();
    if (NoteStatus* note = OnlyNote(t); note && note->isInstantiated) note->Note->GetComponent<NoteScript>()->OnHit();
    w.Frame();
}

TEST(NotePassWindows, EachKindAtEachWindowEdge) {
    using J = Judgment;
    struct Case {
        const char* kind;
        float leftMs;
        std::optional<Judgment> judged;  // recorded by the pass that finds the note hit
        bool removed;
    } cases[] = {
        {"Tap", 200, std::nullopt, false},  // too early to count: the note stays
        {"Tap", 199.5f, J::Bad, true},
        {"Tap", 180, J::Bad, true},
        {"Tap", 179.5f, J::Good, true},
        {"Tap", 90, J::Good, true},
        {"Tap", 89.5f, J::Perfect, true},
        {"Tap", 50, J::Perfect, true},
        {"Tap", 49.5f, J::PurePerfect, true},
        {"Tap", -50, J::PurePerfect, true},
        {"Tap", -50.5f, J::Perfect, true},
        {"Tap", -90, J::Perfect, true},
        {"Tap", -90.5f, J::Good, true},
        {"Tap", -180, J::Good, true},
        {"Tap", -180.5f, J::Miss, true},  // missed before it could be hit
        // Drags, flicks and triangle notes caught early wait for the line.
        {"Drag", 200, std::nullopt, false},
        {"Drag", 199.5f, std::nullopt, false},
        {"Drag", 0.5f, std::nullopt, false},
        {"Drag", 0, J::PurePerfect, true},
        {"Drag", -180, J::PurePerfect, true},
        {"Drag", -180.5f, J::Miss, true},
        {"Flick", 199.5f, std::nullopt, false},
        {"Flick", 0, J::PurePerfect, true},
        {"Flick", -180, J::PurePerfect, true},
        {"Flick", -180.5f, J::Miss, true},
        {"TN", 199.5f, std::nullopt, false},
        {"TN", 0, J::PurePerfect, true},
        {"TN", -180, J::PurePerfect, true},
        {"TN", -180.5f, J::Miss, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " hit at " + std::to_string(c.leftMs) + " ms");
        test::PlayWorld w;
        JudgmentRecorder rec;
        TriangleLoader& t = w.AddTriangle(OneNote(c.kind));
        HitAt(w, t, c.leftMs);
        ASSERT_LE(rec.entries().size(), 1u);
        const std::optional<Judgment> judged =
            rec.entries().empty() ? std::nullopt : std::optional<Judgment>(rec.entries()[0].judgment);
        EXPECT_EQ(Name(judged), Name(c.judged));
        if (!rec.entries().empty()) EXPECT_EQ(rec.entries()[0].leftTime, c.leftMs);
        EXPECT_EQ(OnlyNote(t) == nullptr, c.removed);
    }
}

TEST(NotePassWindows, HoldHeadsAtEachWindowEdge) {
    // A 1000 ms hold whose head is hit at the given time left and held to its end: the head
    // never leaves play, and the end records the judgment its head earned.
    using J = Judgment;
    struct Case {
        float leftMs;
        int hitResult;
        Judgment atEnd;
    } cases[] = {
        {199.5f, 1, J::Good},  // where a tap would be bad
        {90, 1, J::Good},
        {89.5f, 2, J::PurePerfect},
        {-90, 2, J::PurePerfect},
        {-90.5f, 1, J::Good},
        {-180, 1, J::Good},
        {-180.5f, 0, J::Miss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hold hit at " + std::to_string(c.leftMs) + " ms");
        test::PlayWorld w;
        JudgmentRecorder rec;
        FingerTouches::touchCount = 1;
        TriangleLoader& t = w.AddTriangle(OneNote("LN", 1000));
        HitAt(w, t, c.leftMs);
        NoteStatus* hold = OnlyNote(t);
        ASSERT_NE(hold, nullptr) << "a hold stays in play after its head";
        EXPECT_EQ(hold->NoteScript->HitResult, c.hitResult);
        EXPECT_FALSE(hold->NoteCollider) << "a hit hold gives its touch target back";
        EXPECT_TRUE(rec.entries().empty());
        w.RunClock(kHitTime - c.leftMs, kHitTime + 1300, 10);
        ASSERT_EQ(rec.entries().size(), 1u);
        EXPECT_EQ(Name(rec.entries()[0].judgment), Name(c.atEnd));
        EXPECT_EQ(OnlyNote(t), nullptr);
    }
}

}  // namespace
