/*
 * Turns chart text into a checked ChartsParent, or into a message naming the first thing that
 * refuses it. The public functions that take text share one path: parse the JSON, check its
 * containers, convert it to records, check times and tempo lines triangle by triangle, then
 * resolve easings. Throughout, an empty string means no problem, and the first problem ends the
 * work. ReviewChart adds stricter rules over the notes and collects warnings, which do not refuse
 * a chart.
 */
#include "chart/ChartCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "chart/LaneModel.h"
#include "engine/core/Log.h"

namespace tovarin {
namespace {

// For messages only: the stream's default of six significant digits shows 1234567 as 1.23457e+06,
// so comparisons must use the value itself.
std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

/// Missing arrays are refused before conversion: the records cannot tell an absent key from an
/// empty array.
std::string CheckShape(const nlohmann::json& root, std::string_view source) {
    // Only the containers are looked at here; what the arrays inside a triangle hold is left to
    // the conversion.
    const std::string src(source);
    if (!root.is_object()) return src + ": the chart is not a JSON object";
    for (const char* key : {"charts", "timingPoints"}) {
        const auto it = root.find(key);
        if (it == root.end()) return src + ": the key \"" + key + "\" is missing (an empty array is needed at least)";
        if (!it->is_array()) return src + ": " + key + " is not an array";
    }
    // The loop above has to pass first: on a const JSON object, operator[] with an absent key is
    // undefined behaviour, not an error.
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

// Triangle notes with any other side are passed over by CheckTriangle, neither checked nor counted
// as a last note, while ReviewNotes refuses the chart for them.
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

    bool anyNote = false;
    float lastNote = 0;
    const auto note = [&](float t) {
        // The first note sets the value outright because times can be negative: a lone note at -50
        // must give -50, not the initial 0.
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
            // The start has already passed, so this catches holds whose negative length reaches
            // back too far: with the earliest segment at 500, a hold at 1000 with holdTime -600
            // ends at 400 and is refused.
            if (n.noteType == "LN" && n.hitTime + n.holdTime < earliest)
                return before(at() + " hold end (hitTime + holdTime)", static_cast<double>(n.hitTime + n.holdTime));
            // Holds enter with their start, not their end: one at 1000 lasting 500 moves the last
            // note to 1000 at most.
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
    // Tempo lines are laid out up to the last note, so a triangle without notes adds none to the
    // count.
    if (!anyNote) return {};

    // Tempo lines are left out when the first alpha event (by start time) is (0, 0 -> 0).
    const TriangleEvents* firstAlpha = nullptr;
    // The strict comparison keeps the earlier event in the file when two alpha events start at the
    // same time.
    for (const TriangleEvents& e : entry.events)
        if (e.eventType == "Alpha" && (!firstAlpha || e.startTime < firstAlpha->startTime)) firstAlpha = &e;
    if (firstAlpha && firstAlpha->startTime == 0 && firstAlpha->startValue == 0 && firstAlpha->endValue == 0) return {};

    for (const TempoLineRun& run : TempoLineRuns(chart.timingPoints, lastNote)) {
        const double count = TempoLineCount(run);
        if (count <= 0) continue;
        // The total runs on across triangles, as the limit is for the whole chart: 300 lines here
        // and 200 in the next triangle make 500.
        lines += count;
        const TimingPoints& p = chart.timingPoints[static_cast<std::size_t>(run.timingPoint)];
        // Written as a negated <= so that a NaN total is refused too; a plain > would be false for
        // NaN and let it through.
        if (!(lines <= kMaxTempoLines))
            return std::string(source) + ": timingPoints[" + std::to_string(run.timingPoint) + "] (bpm " + Number(p.bpm) + ", beat " + Number(p.beat) + ") asks for more than " +
                   Number(kMaxTempoLines) + " tempo lines (counted up to triangle " + tri + ")";
        // The earliest line that gets a lane position: lines rise from the run's start, and the
        // one at 0 gets none, so the first or the second; a falling run (negative interval) ends lowest.
        const std::string point = "timingPoints[" + std::to_string(run.timingPoint) + "]";
        if (run.start != 0 && run.start < earliest) return before(point + ".time (a tempo line)", run.start);
        // For a start of 1000, an interval of 500 and 4 lines, the last is at 2500 and the lowest
        // is the start. With an interval of -500 the last, at -500, is the lowest. With a start of
        // 0 and an interval of 500, the second line, at 500, is tested instead.
        const double last = run.start + run.interval * (count - 1);
        const double second = count > 1 ? run.start + static_cast<double>(run.interval) : run.start;
        const double lowest = run.interval < 0 ? last : (run.start == 0 ? second : run.start);
        // A rising run with a start other than 0 has already passed the test above, so this one
        // matters for runs that fall or start at 0. A lone line at 0 gives a lowest of 0 and is
        // not tested.
        if (lowest != 0 && lowest < earliest)
            return std::string(source) + ": " + point + " (a tempo line at " + Number(lowest) +
                   " ms) lies before the earliest speed segment of triangle " + tri + " (" + Number(earliest) + " ms)";
    }
    return {};
}

/// Resolves every event's easing; names outside the list ease linearly. Returns the warning
/// for the chart, or "" when every name is known.
std::string ResolveEases(ChartsParent& chart) {
    std::string firstUnknown;
    int unknown = 0;
    for (ChartList& entry : chart.charts) {
        for (TriangleEvents& e : entry.events) {
            if (const auto ease = engine::ParseEase(e.easingType)) {
                e.ease = *ease;
                continue;
            }
            e.ease = engine::kDefaultEase;
            // Counts events, not distinct names: "foo", "bar", "foo" are reported as "foo" and 2
            // more.
            if (unknown++ == 0) firstUnknown = e.easingType;
        }
    }
    if (unknown == 0) return {};
    return ("unknown easing \"" + firstUnknown + "\"" +
                             (unknown > 1 ? " and " + std::to_string(unknown - 1) + " more events with unknown easings"
                                          : std::string()) +
                             "; those events ease linearly");
}

/// Reads and checks a chart; the easing warning goes to `eases` when given, else to the log.
engine::Result<ChartsParent> ParseChecked(std::string_view text, std::string_view sourceName, std::string* eases) {
    // The order matters: each step relies on what the one before it established, and the easings
    // are written into the chart only once it has passed. Text handed back through `eases` carries
    // no source name, which the caller adds, and `eases` is left untouched when there is nothing
    // to warn about.
    engine::Result<nlohmann::json> document = engine::ParseJsonText(text, sourceName);
    if (!document) return engine::Error{document.error()};
    if (std::string problem = CheckShape(*document, sourceName); !problem.empty()) return engine::Error{problem};
    engine::Result<ChartsParent> chart = engine::FromJsonValue<ChartsParent>(*document, sourceName);
    if (!chart) return chart;
    if (std::string problem = ValidateChart(*chart, sourceName); !problem.empty()) return engine::Error{problem};
    if (std::string warning = ResolveEases(*chart); !warning.empty()) {
        if (eases) *eases = warning;
        else engine::Log::Warning(std::string(sourceName) + ": " + warning);
    }
    return chart;
}

// Compared exactly, case included; "LN" is the type whose holdTime is used.
constexpr std::array<std::string_view, 4> kNoteTypes = {"Tap", "Drag", "Flick", "LN"};
constexpr std::array<std::string_view, 3> kTriangleSides = {"Up", "Left", "Right"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& names, std::string_view value) {
    return std::find(names.begin(), names.end(), value) != names.end();
}

// Gives the names quoted and parted by commas, as in "Up", "Left", "Right", for the refusal
// messages.
template <std::size_t N>
std::string Listed(const std::array<std::string_view, N>& names) {
    std::string list;
    for (std::string_view n : names) list += (list.empty() ? "\"" : ", \"") + std::string(n) + "\"";
    return list;
}

/// Warnings of one kind: the first few in full, then how many more.
class WarningList {
public:
    WarningList(std::vector<std::string>& out, std::string_view source) : out_(out), source_(source) {}
    // The tail is written on destruction, so the output vector must outlive this object. With 8
    // warnings added, 5 appear in full and the tail speaks of 3 more.
    ~WarningList() {
        if (more_ > 0) out_.push_back(source_ + ": warning: and " + std::to_string(more_) + " more like the last one");
    }
    // A copy would write the tail a second time.
    WarningList(const WarningList&) = delete;
    WarningList& operator=(const WarningList&) = delete;
    void Add(const std::string& text) {
        if (shown_ < kShown) {
            out_.push_back(source_ + ": warning: " + text);
            ++shown_;
        } else {
            ++more_;
        }
    }

private:
    static constexpr int kShown = 5;
    std::vector<std::string>& out_;
    std::string source_;
    int shown_ = 0;
    int more_ = 0;
};

/// The author's rules over every note of the chart: the first refusal, and the warnings.
std::string ReviewNotes(const ChartsParent& chart, std::string_view source, std::optional<double> musicMs,
                        std::vector<std::string>& warnings) {
    // Early and late warnings have separate quotas, so many of one kind cannot crowd out the
    // other. Both lists write to the same vector, and their tails are added even when a refusal
    // returns early.
    WarningList early(warnings, source), late(warnings, source);
    for (std::size_t j = 0; j < chart.charts.size(); ++j) {
        const ChartList& entry = chart.charts[j];
        const std::string tri = "charts[" + std::to_string(j) + "]";
        const std::size_t items = entry.notesLeft.size() + entry.notesRight.size() + entry.notesDown.size() +
                                  entry.trNotes.size() + entry.events.size();
        const std::size_t notes = items - entry.events.size();
        // Notes and events count together: 2 notes and 1 event make 3 and bring the warning, a
        // fourth item avoids it. The triangle's notes still go through the checks below, so they
        // can refuse the chart. This warning has no quota.
        if (items <= 3)
            warnings.push_back(std::string(source) + ": warning: " + tri + " holds only " + std::to_string(items) +
                               " notes and events, so the game treats it as empty and leaves it out" +
                               (notes > 0 ? "; its " + std::to_string(notes) + " note(s) still count and can never be judged"
                                          : std::string()));
        // Both tests can apply to one note, and both are strict: a note at 0 or one ending exactly
        // with the music brings no warning.
        const auto timing = [&](const NoteList& n, const std::string& at, bool hold) {
            if (n.hitTime < 0)
                early.Add(at + " (hitTime " + Number(n.hitTime) + ") comes before the music starts; it cannot be played clean");
            // Only a hold adds its length: one at 9000 lasting 1500 ends at 10500 and is late for
            // music of 10000 ms, where a tap at 9000 is not. Without a known music length nothing
            // is late. The comparison uses the exact length; only the message rounds it.
            const double end = static_cast<double>(n.hitTime) + (hold ? n.holdTime : 0.0f);
            if (musicMs && end > *musicMs)
                late.Add(at + (hold ? " (a hold ending at " + Number(end) + " ms)" : " (hitTime " + Number(end) + ")") +
                         " ends after the music (" + Number(std::round(*musicMs)) + " ms); it cannot be played clean");
        };
        const std::array<std::pair<const char*, const std::vector<NoteList>*>, 3> sides = {
            {{"notesLeft", &entry.notesLeft}, {"notesDown", &entry.notesDown}, {"notesRight", &entry.notesRight}}};
        for (const auto& [name, list] : sides) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const NoteList& n = (*list)[i];
                const std::string at = tri + "." + name + "[" + std::to_string(i) + "]";
                if (!OneOf(kNoteTypes, n.noteType))
                    return std::string(source) + ": " + at + ".noteType \"" + n.noteType + "\" is not one of " +
                           Listed(kNoteTypes) + " (the game would count it and never judge it)";
                const bool hold = n.noteType == "LN";
                if (hold && n.holdTime < 0)
                    return std::string(source) + ": " + at + ".holdTime " + Number(n.holdTime) + " is negative";
                timing(n, at, hold);
            }
        }
        for (std::size_t i = 0; i < entry.trNotes.size(); ++i) {
            const NoteList& n = entry.trNotes[i];
            const std::string at = tri + ".trNotes[" + std::to_string(i) + "]";
            if (!OneOf(kTriangleSides, n.hitSide))
                return std::string(source) + ": " + at + ".hitSide \"" + n.hitSide + "\" is not one of " +
                       Listed(kTriangleSides) + " (the game would count it and never judge it)";
            // Triangle notes are timed by their hitTime alone, whatever their holdTime says.
            timing(n, at, false);
        }
    }
    return {};
}

}  // namespace

// A refusal by the note rules comes back together with the warnings gathered up to it; a chart
// that fails parsing or validation comes back with no warnings at all.
ChartReview ReviewChart(std::string_view text, std::string_view sourceName, std::optional<double> musicMs) {
    ChartReview review;
    std::string eases;
    engine::Result<ChartsParent> chart = ParseChecked(text, sourceName, &eases);
    if (!chart) {
        review.problem = chart.error();
        return review;
    }
    if (!eases.empty()) review.warnings.push_back(std::string(sourceName) + ": warning: " + eases);
    review.problem = ReviewNotes(*chart, sourceName, musicMs, review.warnings);
    return review;
}

std::string ValidateChart(const ChartsParent& chart, std::string_view sourceName) {
    // Starts at 0 for each chart and is passed by reference through its triangles, so the one that
    // crosses the limit is the one named.
    double lines = 0;
    for (std::size_t j = 0; j < chart.charts.size(); ++j)
        if (std::string problem = CheckTriangle(chart, j, sourceName, lines); !problem.empty()) return problem;
    return {};
}

engine::Result<ChartsParent> ParseChart(std::string_view text, std::string_view sourceName) {
    // Passing null sends an easing warning to the log, as this caller gets only the chart.
    return ParseChecked(text, sourceName, nullptr);
}

std::string ValidateChart(std::string_view text, std::string_view sourceName) {
    std::string eases;  // not logged: this only checks
    engine::Result<ChartsParent> chart = ParseChecked(text, sourceName, &eases);
    return chart ? std::string() : chart.error();
}

}  // namespace tovarin
