// Feeds arbitrary bytes to the chart reader and check, and builds every triangle of what they
// accept. Besides crashes, hangs and sanitizer reports it checks that the check and the reader
// agree, that every note of a triangle becomes one record, that the records are in time order
// with unique ids, and that the tempo lines stay within their limit and in order.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "chart/ChartCheck.h"
#include "chart/ChartLoader.h"
#include "chart/LaneModel.h"
#include "chart/TriangleLoader.h"
#include "engine/core/Log.h"
#include "state/StaticThings.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

std::size_t BuiltNotes(const ChartList& e) {
    std::size_t n = e.notesLeft.size() + e.notesRight.size() + e.notesDown.size();
    for (const NoteList& t : e.trNotes) n += t.hitSide == "Up" || t.hitSide == "Left" || t.hitSide == "Right";
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::Result<ChartsParent> chart = tovarin::ParseChart(text, "fuzz");
    const std::string problem = tovarin::ValidateChart(text, "fuzz");
    if (chart.ok() != problem.empty()) Fail("ParseChart and ValidateChart disagree", text);
    if (!chart.ok()) {
        if (!problem.starts_with("fuzz")) Fail("a message does not name its source", text);
        return 0;
    }

    StaticThings::speed = 100;
    for (std::size_t j = 0; j < chart->charts.size(); ++j) {
        ChartLoader::totalNotes = 0;
        TriangleLoader t;
        t.triangleNumber = static_cast<int>(j);
        t.BuildFrom(*chart);
        if (!t.isBuilt()) Fail("a checked chart did not build", text);
        if (t.NoteStatus.size() != BuiltNotes(chart->charts[j])) Fail("notes were lost or made up", text);
        if (ChartLoader::totalNotes != static_cast<int>(t.NoteStatus.size())) Fail("totalNotes is wrong", text);
        std::set<int> ids;
        for (std::size_t i = 0; i < t.NoteStatus.size(); ++i) {
            if (!ids.insert(t.NoteStatus[i]->NoteID).second) Fail("duplicate NoteID", text);
            if (i > 0 && t.NoteStatus[i]->leftTime < t.NoteStatus[i - 1]->leftTime) Fail("records out of time order", text);
        }
        if (static_cast<double>(t.TempoLines.size()) > tovarin::kMaxTempoLines) Fail("too many tempo lines", text);
        for (std::size_t i = 0; i < t.TempoLines.size(); ++i)
            if (t.TempoLines[i]->NoteID != static_cast<int>(i)) Fail("tempo lines misnumbered", text);
    }
    return 0;
}
