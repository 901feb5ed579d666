/*
 * Converts a chart held in memory into the JSON tree of a chart file. ToJson walks the triangles,
 * then the timing points, rounding times and positions on the way so that the output stays short
 * and free of floating-point tails. The key names are the file format, so their spelling and case
 * must stay as they are.
 */
#include "Chart.h"

#include <cmath>

namespace contentgen {

// Keeps three decimals of a millisecond: 1234.56789 becomes 1234.568.
double RoundMs(double ms) { return std::round(ms * 1000.0) / 1000.0; }

namespace {
Json NoteJson(const ChartNote& n) {
    Json j;
    j["hitTime"] = RoundMs(n.hitTime);
    // For example, -0.004 scales to -0.4 and rounds to -0.0; adding 0.0 turns that into plain 0.0.
    j["hitLocationX"] = std::round(n.hitLocationX * 100.0) / 100.0 + 0.0;  // + 0.0: never "-0.0"
    j["holdTime"] = RoundMs(n.holdTime);
    j["noteType"] = n.noteType;
    j["hitSide"] = n.hitSide;
    return j;
}
Json Notes(const std::vector<ChartNote>& notes) {
    // Starting from an explicit array keeps a side without notes as an empty list.
    Json a = Json::array();
    for (const auto& n : notes) a.push_back(NoteJson(n));
    return a;
}
double Round4(double v) { return std::round(v * 10000.0) / 10000.0; }
}  // namespace

Json ToJson(const ChartFile& chart) {
    Json root;
    root["CanPause"] = chart.canPause;
    Json charts = Json::array();
    for (const auto& t : chart.charts) {
        Json e;
        e["notesLeft"] = Notes(t.notesLeft);
        e["notesRight"] = Notes(t.notesRight);
        e["notesDown"] = Notes(t.notesDown);
        e["trNotes"] = Notes(t.trNotes);
        Json events = Json::array();
        for (const auto& ev : t.events) {
            Json j;
            j["startTime"] = RoundMs(ev.startTime);
            j["endTime"] = RoundMs(ev.endTime);
            j["startValue"] = Round4(ev.startValue);
            j["easingType"] = ev.easingType;
            j["endValue"] = Round4(ev.endValue);
            j["eventType"] = ev.eventType;
            events.push_back(j);
        }
        e["events"] = events;
        charts.push_back(e);
    }
    root["charts"] = charts;
    Json tp = Json::array();
    // Only the time is rounded here; bpm and beat are written exactly as given.
    for (const auto& p : chart.timingPoints) {
        Json j;
        j["bpm"] = p.bpm;
        j["beat"] = p.beat;
        j["time"] = RoundMs(p.time);
        tp.push_back(j);
    }
    root["timingPoints"] = tp;
    return root;
}

// ToJson does not consult this list; it writes an event's easingType unchanged.
const std::vector<std::string>& EasingNames() {
    static const std::vector<std::string> names = {
        "Linear",    "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",  "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",    "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InElastic", "OutElastic", "InOutElastic", "InBack",    "OutBack",    "InOutBack",
        "InBounce",  "OutBounce", "InOutBounce", "Flash",       "InFlash",   "OutFlash",   "InOutFlash",
    };
    return names;
}

}  // namespace contentgen
