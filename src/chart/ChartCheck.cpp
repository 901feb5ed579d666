/*
 * Turns chart text into a ChartsParent, or into an error naming the first problem met.
 * ParseChecked runs the stages in a fixed order: parse the JSON, check its shape, convert it to
 * records, validate times and tempo-line counts, then resolve easings. Validation goes triangle by
 * triangle and carries one running tempo-line total through the whole chart. The text form of
 * ValidateChart takes the same path without logging, while the form taking a ChartsParent runs the
 * validation stage alone.
 */
#include "chart/ChartCheck.h"

#include <array>
#include <cmath>
#include <sstream>

#include "chart/LaneModel.h"
#include "engine/core/Log.h"

namespace tovarin {
namespace {

// The stream's default precision gives six significant digits, so 1234567 reads 1.23457e+06; this
// text is used in messages, not in comparisons.
std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

/// Missing arrays are refused before conversion: the records cannot tell an absent key from an
/// empty array.
std::string CheckShape(const nlohmann::json& root, std::string_view source) {
    const std::string src(source);
    if (!root.is_object()) return src + ": the chart is not a JSON object";
    for (const char* key : {"charts", "timingPoints"}) {
        const auto it = root.find(key);
        if (it == root.end()) return src + ": the key \"" + key + "\" is missing (an empty array is needed at least)";
        if (!it->is_array()) return src + ": " + key + " is not an array";
    }
    // Indexing a const JSON object requires the key to exist, which the loop above has
    // established.
    const auto& charts = root["charts"];
    for (std::size_t j = 0; j < charts.size(); ++j) {
        const auto& entry = charts[j];
        const std::string where = src + ": charts[" + std::to_string(j) + "]";
        if (!entry.is_object()) return where + " is not an object";
        for (const char* key : {"notesLeft", "notesRight", "notesDown", "trNotes", "events"}) {
            const auto it = entry.find(key);
            if (it == entry.end())
                return where + " has no \"" + key + "\" array (an empty array is needed at least)";
            if (!it->is_array()) return where + "." + key + " is not an array";
        }
    }
    return {};
}

// Triangle notes with another hitSide are skipped by CheckTriangle: their times are not checked
// and do not move the last note.
bool IsBuiltTriangleNote(const NoteList& n) { return n.hitSide == "Up" || n.hitSide == "Left" || n.hitSide == "Right"; }

/// `lines` counts the tempo lines of the triangles checked so far.
std::string CheckTriangle(const ChartsParent& chart, std::size_t j, std::string_view source, double& lines) {
    const ChartList& entry = chart.charts[j];
    const float earliest = EarliestSegmentStart(entry.events);
    const std::string tri = std::to_string(j);
    const auto before = [&](const std::string& what, double value) {
        return std::string(source) + ": " + what + " " + Number(value) + " lies before the earliest speed segment of triangle " +
               tri + " (" + Number(earliest) + " ms)";
    };

    // A separate flag is needed because 0 is a possible note time: with notes at -500 and -200 the
    // last note must come out as -200, not as the initial 0.
    bool anyNote = false;
    float lastNote = 0;
    const auto note = [&](float t) {
        lastNote = anyNote ? std::max(lastNote, t) : t;
        anyNote = true;
    };
    const std::array<std::pair<const char*, const std::vector<NoteList>*>, 3> sides = {
        {{"notesDown", &entry.notesDown}, {"notesLeft", &entry.notesLeft}, {"notesRight", &entry.notesRight}}};
    for (const auto& side : sides) {
        const char* name = side.first;
        const std::vector<NoteList>* list = side.second;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const NoteList& n = (*list)[i];
            const auto at = [&] { return "charts[" + tri + "]." + name + "[" + std::to_string(i) + "]"; };
            if (n.hitTime < earliest) return before(at() + ".hitTime", n.hitTime);
            // The hit time has already passed, so this catches a negative holdTime: with the
            // earliest segment at 500, a hit at 1000 and a hold of -800 end at 200 and are
            // refused.
            if (n.noteType == "LN" && n.hitTime + n.holdTime < earliest)
                return before(at() + " hold end (hitTime + holdTime)", static_cast<double>(n.hitTime + n.holdTime));
            // A hold counts by its hit time; its end does not extend the range given to
            // TempoLineRuns.
            note(n.hitTime);
        }
    }
    for (std::size_t i = 0; i < entry.trNotes.size(); ++i) {
        const NoteList& n = entry.trNotes[i];
        if (!IsBuiltTriangleNote(n)) continue;
        if (n.hitTime < earliest)
            return before("charts[" + tri + "].trNotes[" + std::to_string(i) + "].hitTime", n.hitTime);
        note(n.hitTime);
    }
    // Without a counted note there is no last note to run tempo lines up to, so the triangle adds
    // nothing to the total.
    if (!anyNote) return {};

    // Tempo lines are left out when the first alpha event (by start time) is (0, 0 -> 0).
    const TriangleEvents* firstAlpha = nullptr;
    // The strict comparison keeps the earlier event in file order when two alpha events share a
    // start time.
    for (const TriangleEvents& e : entry.events)
        if (e.eventType == "Alpha" && (!firstAlpha || e.startTime < firstAlpha->startTime)) firstAlpha = &e;
    if (firstAlpha && firstAlpha->startTime == 0 && firstAlpha->startValue == 0 && firstAlpha->endValue == 0) return {};

    for (const TempoLineRun& run : TempoLineRuns(chart.timingPoints, lastNote)) {
        const double count = TempoLineCount(run);
        // A run that yields no lines is skipped before its start time is looked at.
        if (count <= 0) continue;
        // The total carries over from earlier triangles, so 300 lines in each of two triangles
        // count as 600. The limit applies to the chart, and the triangle named in the message is
        // just where the total crossed it.
        lines += count;
        const TimingPoints& p = chart.timingPoints[static_cast<std::size_t>(run.timingPoint)];
        // Written as a negation so that a NaN total is refused too, which a plain "greater than"
        // would let through.
        if (!(lines <= kMaxTempoLines))
            return std::string(source) + ": timingPoints[" + std::to_string(run.timingPoint) + "] (bpm " + Number(p.bpm) + ", beat " + Number(p.beat) + ") asks for more than " +
                   Number(kMaxTempoLines) + " tempo lines (counted up to triangle " + tri + ")";
        // A run starting at exactly 0 is exempt: with the earliest segment at 500, a start of 0
        // passes and a start of 200 is refused.
        if (run.start != 0 && run.start < earliest)
            return before("timingPoints[" + std::to_string(run.timingPoint) + "].time (a tempo line)", run.start);
    }
    return {};
}

/// Resolves every event's easing; names outside the list ease linearly. Returns the warning
/// for the chart, or "" when every name is known.
std::string ResolveEases(ChartsParent& chart, std::string_view source) {
    std::string firstUnknown;
    int unknown = 0;
    for (ChartList& entry : chart.charts) {
        for (TriangleEvents& e : entry.events) {
            if (const auto ease = engine::ParseEase(e.easingType)) {
                e.ease = *ease;
                continue;
            }
            e.ease = engine::kDefaultEase;
            // Only the first unknown name is kept, but events are counted, not distinct names:
            // three events with the same bad name report it "and 2 more events".
            if (unknown++ == 0) firstUnknown = e.easingType;
        }
    }
    if (unknown == 0) return {};
    return (std::string(source) + ": unknown easing \"" + firstUnknown + "\"" +
                             (unknown > 1 ? " and " + std::to_string(unknown - 1) + " more events with unknown easings"
                                          : std::string()) +
                             "; those events ease linearly");
}

engine::Result<ChartsParent> ParseChecked(std::string_view text, std::string_view sourceName, bool logEases) {
    engine::Result<nlohmann::json> document = engine::ParseJsonText(text, sourceName);
    if (!document) return engine::Error{document.error()};
    // Must come before the conversion, after which a missing array would look like an empty one.
    if (std::string problem = CheckShape(*document, sourceName); !problem.empty()) return engine::Error{problem};
    engine::Result<ChartsParent> chart = engine::FromJsonValue<ChartsParent>(*document, sourceName);
    if (!chart) return chart;
    if (std::string problem = ValidateChart(*chart, sourceName); !problem.empty()) return engine::Error{problem};
    // The easings are resolved whether or not logging is on, because the call also fills in each
    // event's ease; logEases only silences the warning.
    if (std::string warning = ResolveEases(*chart, sourceName); logEases && !warning.empty())
        engine::Log::Warning(warning);
    return chart;
}

}  // namespace

std::string ValidateChart(const ChartsParent& chart, std::string_view sourceName) {
    // Starts at zero for each validation and is passed by reference through the triangles. An
    // empty charts array passes.
    double lines = 0;
    for (std::size_t j = 0; j < chart.charts.size(); ++j)
        if (std::string problem = CheckTriangle(chart, j, sourceName, lines); !problem.empty()) return problem;
    return {};
}

engine::Result<ChartsParent> ParseChart(std::string_view text, std::string_view sourceName) {
    return ParseChecked(text, sourceName, true);
}

std::string ValidateChart(std::string_view text, std::string_view sourceName) {
    engine::Result<ChartsParent> chart = ParseChecked(text, sourceName, false);
    // An unknown easing is a warning rather than an error, so such a chart still gives an empty
    // string here.
    return chart ? std::string() : chart.error();
}

}  // namespace tovarin
