/*
 * Rates presses by the note's leftTime (positive means early), and books the results.
 * CountJudgment updates the counters in Stats and then logs an entry; ReportHoldHead logs a
 * pressed head and leaves the counters alone. Both build the entry through EntryOf, and only when
 * somebody listens.
 */
#include "judge/JudgmentRules.h"

#include "chart/ChartLoader.h"
#include "chart/NoteStatus.h"
#include "chart/TriangleLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "judge/JudgmentWindows.h"
#include "judge/Stats.h"

namespace tovarin {

// Each window includes its late edge and excludes its early one, so the tests must run from early
// to late. Bad exists on the early side only: with windows of 180 and 200 ms, 190 is Bad while
// -190 gives no judgment, as does 200.
std::optional<Judgment> TapJudgment(float t) {
    if (t >= kBadWindow) return std::nullopt;
    if (t >= kGoodWindow) return Judgment::Bad;
    if (t >= kPerfectWindow) return Judgment::Good;
    if (t >= kPurePerfectWindow) return Judgment::Perfect;
    if (t >= -kPurePerfectWindow) return Judgment::PurePerfect;
    if (t >= -kPerfectWindow) return Judgment::Perfect;
    if (t >= -kGoodWindow) return Judgment::Good;
    return std::nullopt;
}

// Gives 2 inside the perfect window, 1 for a good press and 0 for one later than the good window.
// There is no early limit here: every t from kPerfectWindow up gives 1, so a caller that needs one
// must test it itself.
int HoldHeadResult(float t) {
    if (t >= -kPerfectWindow && t < kPerfectWindow) return 2;
    if ((t >= -kGoodWindow && t < -kPerfectWindow) || t >= kPerfectWindow) return 1;
    return 0;
}

namespace {

JudgmentEntry EntryOf(Judgment judgment, const NoteStatus& note, const engine::Component& where, float leftTime) {
    JudgmentEntry e;
    e.frame = engine::Engine::HasCurrent() ? engine::Time::frameCount() : 0;
    e.runTime = ChartLoader::runTime;
    const TriangleLoader* triangle = where.GetComponent<TriangleLoader>();
    // The triangle may sit on the object itself or on one of its parents; without one the entry
    // keeps -1 and the object's own position.
    if (!triangle) triangle = where.gameObject().GetComponentInParent<TriangleLoader>();
    e.triangle = triangle ? triangle->triangleNumber : -1;
    e.noteID = note.NoteID;
    e.noteType = NoteKindName(note.kind);
    e.judgment = judgment;
    e.leftTime = leftTime;
    e.position = where.transform().position();
    // A side's note is judged on its side's line, at its place across the lane; it may already
    // have moved past the line when hit late.
    const auto side = static_cast<std::size_t>(note.hitSide) + 1;
    if (triangle && note.kind != NoteKind::TN && note.hitSide >= 0 && note.hitSide <= 2 && side < triangle->Sides.size() &&
        triangle->Sides[side])
        e.position = triangle->Sides[side]->TransformPoint({note.positionX, 0, 0});
    return e;
}

}  // namespace

void CountJudgment(Judgment judgment, const NoteStatus& note, const engine::Component& where, float leftTime,
                   HoldHead head) {
    switch (judgment) {
        case Judgment::PurePerfect:
            ++Stats::combo;
            ++Stats::perfect;
            // A pure perfect counts in `perfect` too, so a sum of all judged notes must leave
            // purePerfect out.
            ++Stats::purePerfect;
            break;
        case Judgment::Perfect:
            ++Stats::combo;
            ++Stats::perfect;
            break;
        case Judgment::Good:
            ++Stats::combo;
            ++Stats::good;
            break;
        case Judgment::Bad:
            ++Stats::bad;
            Stats::combo = 0;
            break;
        case Judgment::Miss:
            ++Stats::miss;
            Stats::combo = 0;
            break;
    }
    // The counters are already updated here, so listeners read totals that include this judgment.
    if (!JudgmentLog::HasListeners()) return;
    JudgmentEntry e = EntryOf(judgment, note, where, leftTime);
    e.head = head;
    JudgmentLog::Record(e);
}

void ReportHoldHead(Judgment judgment, const NoteStatus& note, const engine::Component& where, float leftTime) {
    if (!JudgmentLog::HasHoldHeadListeners()) return;
    JudgmentEntry e = EntryOf(judgment, note, where, leftTime);
    e.head = {true, leftTime};
    JudgmentLog::RecordHoldHead(e);
}

}  // namespace tovarin
