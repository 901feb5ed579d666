/*
 * Turns a triangle's speed events into linear pieces k * t + b and answers from them where a time
 * lies on the lane and how long a hold is drawn. The pieces are built first; the free functions
 * then walk the list at each lookup, while SegmentIndex checks its order once and searches by
 * halves with the same results. Tempo line runs need no pieces, only the tempo map and the last
 * note's time.
 */
#include "chart/LaneModel.h"

#include <algorithm>

namespace tovarin {

// Reads only startTime and startValue of an event, so a speed change is a step, not a ramp.
std::vector<FunctionClass> BuildSpeedSegments(std::span<const TriangleEvents> speedEvents) {
    std::vector<FunctionClass> segments;
    segments.reserve(speedEvents.size() + 1);
    segments.push_back(FunctionClass{kDefaultSegmentStart, 1.0f, 0.0f});
    for (const TriangleEvents& e : speedEvents) {
        const FunctionClass& before = segments.back();
        FunctionClass s;
        s.startTime = e.startTime;
        s.k = e.startValue;
        // Picks the b that gives both pieces the same value at startTime. Factor 2 from 1000 ms
        // after the default: b = 1 * 1000 + 0 - 2 * 1000 = -1000, and 2 * 1000 - 1000 is again
        // 1000.
        s.b = before.k * s.startTime + before.b - s.k * s.startTime;
        segments.push_back(s);
    }
    return segments;
}

const FunctionClass* SegmentFor(std::span<const FunctionClass> segments, float t) {
    const FunctionClass* found = nullptr;
    // No early exit: an event at 0 stands after the default piece of 10 in the list, and the later
    // entry has to win.
    for (const FunctionClass& s : segments)
        if (s.startTime <= t) found = &s;
    return found;
}

bool LaneNeverFalls(std::span<const FunctionClass> segments) {
    return std::all_of(segments.begin(), segments.end(), [](const FunctionClass& s) { return s.k >= 0; });
}

namespace {
const FunctionClass* SegmentOrFirst(std::span<const FunctionClass> segments, float t) {
    if (const FunctionClass* s = SegmentFor(segments, t)) return s;
    if (segments.empty()) return nullptr;
    return &*std::min_element(segments.begin(), segments.end(),
                              [](const FunctionClass& a, const FunctionClass& b) { return a.startTime < b.startTime; });
}
}  // namespace

float LanePosition(std::span<const FunctionClass> segments, float t, int speed) {
    const FunctionClass* s = SegmentOrFirst(segments, t);
    return LanePositionIn(s ? *s : FunctionClass{kDefaultSegmentStart, 1.0f, 0.0f}, t, speed);
}

float HoldScale(std::span<const FunctionClass> segments, float hold, float hit, int speed) {
    const float s = static_cast<float>(speed);
    if (segments.empty()) return kHoldUnitsPerMs * hold * kHoldLengthScale * s / 100.0f;
    const FunctionClass* seg = SegmentOrFirst(segments, hit);
    // The factor at the head rules the whole length, even if the speed changes during the hold.
    // Factor 2, 500 ms, speed 100: 18 * 500 * 0.02333 = 209.97.
    return ((seg->k * kHoldUnitsPerMs) * hold) * kHoldLengthScale * s / 100.0f;
}

SegmentIndex::SegmentIndex(std::span<const FunctionClass> segments) : segments_(segments) {
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const float t = segments[i].startTime;
        // The default piece is left out of the order check because an event may start before it.
        // No comparison is made at i = 1, so NaN needs its own test.
        if (std::isnan(t) || (i > 1 && !(segments[i - 1].startTime <= t))) sorted_ = false;
    }
    if (!segments.empty())
        earliest_ = &*std::min_element(segments.begin(), segments.end(), [](const FunctionClass& a, const FunctionClass& b) {
            return a.startTime < b.startTime;
        });
}

const FunctionClass* SegmentIndex::For(float t) const {
    if (!sorted_) return SegmentFor(segments_, t);
    // The empty test also guards subspan(1), which needs at least one segment.
    if (std::isnan(t) || segments_.empty()) return nullptr;  // no startTime is <= NaN
    // The last of the ordered segments starting at or before t comes after the default one
    // in list order; without one, the default one if it has begun.
    const auto rest = segments_.subspan(1);
    const auto after = std::upper_bound(rest.begin(), rest.end(), t,
                                        [](float time, const FunctionClass& s) { return time < s.startTime; });
    // With starts 10, 5 and 100, t = 50 gives the piece from 5, not the default.
    if (after != rest.begin()) return &*(after - 1);
    return segments_.front().startTime <= t ? &segments_.front() : nullptr;
}

const FunctionClass* SegmentIndex::ForOrFirst(float t) const {
    const FunctionClass* s = For(t);
    return s ? s : earliest_;
}

float SegmentIndex::LanePosition(float t, int speed) const {
    const FunctionClass* s = ForOrFirst(t);
    return LanePositionIn(s ? *s : FunctionClass{kDefaultSegmentStart, 1.0f, 0.0f}, t, speed);
}

float SegmentIndex::HoldScale(float hold, float hit, int speed) const {
    const float s = static_cast<float>(speed);
    if (segments_.empty()) return kHoldUnitsPerMs * hold * kHoldLengthScale * s / 100.0f;
    return ((ForOrFirst(hit)->k * kHoldUnitsPerMs) * hold) * kHoldLengthScale * s / 100.0f;
}

float EarliestSegmentStart(std::span<const TriangleEvents> events) {
    float earliest = kDefaultSegmentStart;
    for (const TriangleEvents& e : events)
        if (e.eventType == "SpeedFactor") earliest = std::min(earliest, e.startTime);
    return earliest;
}

std::vector<TempoLineRun> TempoLineRuns(std::span<const TimingPoints> points, float lastNoteTime) {
    std::vector<TempoLineRun> runs;
    runs.reserve(points.size());
    // bpm 120 with beat 1 gives 500 ms; beat 0 gives 0, and so an infinite count below.
    const auto interval = [](const TimingPoints& p) { return 60000.0f / (p.bpm / p.beat); };
    // The whole number of milliseconds between two times, truncated toward zero.
    const auto wholeMs = [](float from, float to) { return std::trunc(to - from); };
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            const TimingPoints& prev = points[i - 1];
            const float I = interval(prev);
            // Points at 20 and 2020 with 500 ms spacing count 4 lines, 20 to 1520; the one at 2020
            // opens the next run.
            runs.push_back({prev.time, I, static_cast<double>(wholeMs(prev.time, points[i].time) / I),
                            static_cast<int>(i - 1)});
        }
        if (i + 1 == points.size()) {
            const TimingPoints& last = points[i];
            const float I = interval(last);
            // A last note 750 ms on gives 1.5, so two lines; one before the point gives a negative
            // count and none.
            runs.push_back({last.time, I, static_cast<double>(wholeMs(last.time, lastNoteTime) / I),
                            static_cast<int>(i)});
        }
    }
    return runs;
}

}  // namespace tovarin
