#pragma once
// Chart records as written to the packaged chart files, and their JSON form (keys in the order
// the chart reader declares them).

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace contentgen {

using Json = nlohmann::ordered_json;

/// Lateral extent of a side's lane: hitLocationX lies in [-kLaneHalfWidth, kLaneHalfWidth].
/// Held here as the one constant until the play scene fixes its geometry.
inline constexpr double kLaneHalfWidth = 3.0;

struct ChartNote {
    double hitTime = 0;       ///< ms
    double hitLocationX = 0;
    double holdTime = 0;      ///< ms, holds only
    std::string noteType;     ///< "Tap", "Drag", "Flick", "LN"; "TN" in trNotes
    std::string hitSide;      ///< list name in side lists; "Up", "Left", "Right" in trNotes
};

struct ChartEvent {
    double startTime = 0, endTime = 0;
    double startValue = 0;
    std::string easingType = "Linear";
    double endValue = 0;
    std::string eventType;    ///< "X", "Y", "Rotation", "Scale", "SpeedFactor", "Alpha"
};

struct TriangleChart {
    std::vector<ChartNote> notesLeft, notesRight, notesDown, trNotes;
    std::vector<ChartEvent> events;
    std::size_t NoteCount() const { return notesLeft.size() + notesRight.size() + notesDown.size() + trNotes.size(); }
};

struct TimingPoint {
    double bpm = 120;
    double beat = 4;
    double time = 20;
};

struct ChartFile {
    bool canPause = true;
    std::vector<TriangleChart> charts;
    std::vector<TimingPoint> timingPoints;
    std::size_t NoteCount() const {
        std::size_t n = 0;
        for (const auto& t : charts) n += t.NoteCount();
        return n;
    }
};

/// Rounds a time to a thousandth of a millisecond, so equal times print equally.
double RoundMs(double ms);

Json ToJson(const ChartFile& chart);

/// The 35 easing names of the chart format, in their documented order.
const std::vector<std::string>& EasingNames();

}  // namespace contentgen
