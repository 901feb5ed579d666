#pragma once
// The distance model of a triangle's lanes and the tempo-line rule, as plain functions of the
// chart data, shared by the triangle build, the chart check and the note pass.
//
// Lane position of a time t at note speed s, with the speed segment in force at t:
//     (s * 6.6666665) * (k * t + b) / 1000          (float arithmetic, in this order)
// At factor 1 and speed 100 a millisecond is 0.6667 lane units.

#include <cmath>
#include <span>
#include <vector>

#include "chart/ChartRecords.h"
#include "chart/FunctionClass.h"
#include "chart/LaneConstants.h"

namespace tovarin {

/// Most tempo lines a chart may carry over all its triangles; a tempo map asking for more (a
/// beat of 0 asks for infinitely many) is refused as broken.
inline constexpr double kMaxTempoLines = 200000;

/// The speed segments of a triangle: the default (10, k 1, b 0), then one per "SpeedFactor"
/// event in the order given (sort them by startTime first), each continuing the lane position
/// of the segment before it.
[[nodiscard]] std::vector<FunctionClass> BuildSpeedSegments(std::span<const TriangleEvents> speedEvents);

/// The last segment in list order whose startTime <= t, or nullptr when t precedes them all.
[[nodiscard]] const FunctionClass* SegmentFor(std::span<const FunctionClass> segments, float t);

/// True when every segment's speed factor is >= 0, so lane positions never fall as time goes on.
[[nodiscard]] bool LaneNeverFalls(std::span<const FunctionClass> segments);

/// Lane position of `t` by `segment`.
[[nodiscard]] inline float LanePositionIn(const FunctionClass& segment, float t, int speed) {
    return (static_cast<float>(speed) * kLaneUnitsPerSpeed) * (segment.k * t + segment.b) / 1000.0f;
}

/// Lane position of `t`. A time before every segment (outside the chart limits, refused by the
/// chart check) is placed by the segment that starts first.
[[nodiscard]] float LanePosition(std::span<const FunctionClass> segments, float t, int speed);

/// Drawn length of a hold of `hold` ms due at `hit`: ((k * 9) * hold) * 0.02333 * speed / 100,
/// k of the segment for `hit`; with no segments, 9 * hold * 0.02333 * speed / 100.
[[nodiscard]] float HoldScale(std::span<const FunctionClass> segments, float hold, float hit, int speed);

/// SegmentFor, LanePosition and HoldScale over one list of segments, each lookup a binary
/// search instead of a walk of the whole list: for the many lookups of a triangle's build
/// (O(notes x log segments)). The answers are exactly the functions' own; a list whose
/// segments after the default one are not in startTime order is walked as they walk it.
/// Keeps a view of `segments`, which must not change while the index is used.
class SegmentIndex {
public:
    explicit SegmentIndex(std::span<const FunctionClass> segments);
    [[nodiscard]] const FunctionClass* For(float t) const;
    [[nodiscard]] float LanePosition(float t, int speed) const;
    [[nodiscard]] float HoldScale(float hold, float hit, int speed) const;

private:
    [[nodiscard]] const FunctionClass* ForOrFirst(float t) const;
    std::span<const FunctionClass> segments_;
    bool sorted_ = true;                     // segments_[1..] in startTime order, no NaN
    const FunctionClass* earliest_ = nullptr;  // the one starting first (for earlier times)
};

/// The accelerating approach curve E(v) = (2^(v / N) - 1) * 6 in float: E(0) = 0, E(N) = 6.
[[nodiscard]] inline float AcceleratedDistance(float v, float N) { return (std::exp2(v / N) - 1.0f) * 6.0f; }

/// Earliest time that has a speed segment: 10 ms, or the earliest "SpeedFactor" start if earlier.
[[nodiscard]] float EarliestSegmentStart(std::span<const TriangleEvents> events);

/// One run of evenly spaced tempo lines: `count` lines at start + interval * j, j = 0, 1, ...
/// while j < count.
struct TempoLineRun {
    float start = 0;
    float interval = 0;
    double count = 0;  ///< may be fractional; lines are made while j < count
    int timingPoint = 0;  ///< index of the timing point whose tempo spaces the run
};

/// The runs of tempo lines of a triangle whose last note is due at `lastNoteTime`: for each
/// timing point i > 0 the lines from point i - 1 to point i, and for the last point the lines
/// from it up to the last note. Call it only for a triangle that has notes.
[[nodiscard]] std::vector<TempoLineRun> TempoLineRuns(std::span<const TimingPoints> points, float lastNoteTime);

/// Number of lines of a run (0 for runs that make none; +infinity for an unbounded one).
[[nodiscard]] inline double TempoLineCount(const TempoLineRun& run) {
    if (!(run.count > 0)) return 0;
    return std::isfinite(run.count) ? std::ceil(run.count) : run.count;
}

}  // namespace tovarin
