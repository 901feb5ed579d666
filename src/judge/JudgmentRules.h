#pragma once
// The judgment windows and what each judgment does to the play counters.
//
//     judgment      counters
//     pure perfect  combo +1, perfect +1, purePerfect +1
//     perfect       combo +1, perfect +1
//     good          combo +1, good +1
//     bad           bad +1, combo 0
//     miss          miss +1, combo 0
//
// Times are the note's leftTime in ms (positive: early). Each interval includes its lower
// bound and excludes its upper bound.

#include <optional>

#include "judge/JudgmentLog.h"

struct NoteStatus;
namespace engine {
class Component;
}

namespace tovarin {

/// A tap hit at `t`: bad [180, 200), good [90, 180) and [-180, -90), perfect [50, 90) and
/// [-90, -50), pure perfect [-50, 50). Nothing for t >= 200 (too early to count as a hit) and
/// for t < -180 (the note pass counts those as misses).
[[nodiscard]] std::optional<Judgment> TapJudgment(float t);

/// The hold state a hold head hit at `t` earns: 2 (perfect) for [-90, 90), 1 (good) for
/// [-180, -90) and t >= 90, 0 otherwise.
[[nodiscard]] int HoldHeadResult(float t);

/// Changes the play counters for `judgment` and, when someone listens, records it in the
/// JudgmentLog; `where` is a component on or below the note's triangle (for its number); `head`
/// is a hold's head press.
void CountJudgment(Judgment judgment, const NoteStatus& note, const engine::Component& where, float leftTime,
                   HoldHead head = {});

/// Reports a hold's head pressed and timed at `leftTime` to the JudgmentLog's hold-head listeners;
/// `judgment` is what the hold counts if held to its end. Changes no counter.
void ReportHoldHead(Judgment judgment, const NoteStatus& note, const engine::Component& where, float leftTime);

}  // namespace tovarin
