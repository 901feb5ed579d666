#include "judge/HitEffectNeed.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "chart/NoteStatus.h"
#include "judge/JudgmentWindows.h"

namespace tovarin {
namespace {

// When a judgment can happen, in ms from the note's time (or a hold's end).
constexpr float kEarliestTap = -kBadWindow;  // taps and hold heads
constexpr float kLatest = kGoodWindow;
// Frame steps: a judgment is seen in the pass after it, an object leaves in the frame its age
// reaches its lifetime. Two frames at 30 frames a second.
constexpr float kFrameSlackMs = 67;

/// The times during which objects of one template may be on screen, as [from, to) in ms.
class Stays {
public:
    void Add(float time, float earliest, float lifetimeMs) {
        if (!std::isfinite(time)) return;
        edges_.emplace_back(time + earliest, 1);
        edges_.emplace_back(time + kLatest + lifetimeMs + kFrameSlackMs, -1);
    }
    /// The most stays that overlap, at most `cap`.
    [[nodiscard]] int Peak(int cap) {
        // An end sorts before a start at the same time: [from, to) do not overlap there.
        std::sort(edges_.begin(), edges_.end());
        int now = 0, most = 0;
        for (const auto& e : edges_) {
            now += e.second;
            most = std::max(most, now);
        }
        return std::min(most, cap);
    }

private:
    std::vector<std::pair<float, int>> edges_;
};

struct Note {
    float time;
    float hold;
    NoteKind kind;
};

}  // namespace

HitEffectNeed PeakHitEffects(const ChartsParent& chart, const HitEffectLifetimes& lifetimes, int cap) {
    const float burst = lifetimes.burst * 1000;
    const float marker = lifetimes.marker * 1000;
    const float flickMarker = lifetimes.flickMarker * 1000;
    Stays tapPerfect, tapGood, tapDoublePerfect, tapDoubleGood, flick, markerTap, markerFlick;
    std::vector<Note> notes;
    for (const ChartList& entry : chart.charts) {
        // The notes the triangle builds, in time order, so equal times (doubles) are neighbours.
        notes.clear();
        for (const auto* list : {&entry.notesDown, &entry.notesLeft, &entry.notesRight})
            for (const NoteList& n : *list) notes.push_back({n.hitTime, n.holdTime, NoteKindOf(n.noteType)});
        for (const NoteList& n : entry.trNotes)
            if (n.hitSide == "Up" || n.hitSide == "Left" || n.hitSide == "Right")
                notes.push_back({n.hitTime, 0, NoteKind::TN});
        std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.time < b.time; });
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const Note& n = notes[i];
            const bool doubled = (i > 0 && notes[i - 1].time == n.time) ||
                                 (i + 1 < notes.size() && notes[i + 1].time == n.time);
            switch (n.kind) {
                case NoteKind::Tap:
                case NoteKind::LN:
                    (doubled ? tapDoublePerfect : tapPerfect).Add(n.time, kEarliestTap, burst);
                    (doubled ? tapDoubleGood : tapGood).Add(n.time, kEarliestTap, burst);
                    if (n.kind == NoteKind::Tap) markerTap.Add(n.time, kEarliestTap, marker);
                    else markerFlick.Add(n.time + n.hold, 0, marker);
                    break;
                case NoteKind::Drag: tapPerfect.Add(n.time, 0, burst); break;
                case NoteKind::Flick:
                    flick.Add(n.time, 0, burst);
                    markerFlick.Add(n.time, 0, flickMarker);
                    break;
                case NoteKind::TN: flick.Add(n.time, 0, burst); break;
                case NoteKind::Other: break;
            }
        }
    }
    HitEffectNeed need;
    need.tapPerfect = tapPerfect.Peak(cap);
    need.tapGood = tapGood.Peak(cap);
    need.tapDoublePerfect = tapDoublePerfect.Peak(cap);
    need.tapDoubleGood = tapDoubleGood.Peak(cap);
    need.flick = flick.Peak(cap);
    need.markerTap = markerTap.Peak(cap);
    need.markerFlick = markerFlick.Peak(cap);
    return need;
}

}  // namespace tovarin
