#pragma once
// The chart author's command-line tool: checks chart files with the game's own reader and
// limits, prints a chart's note and event counts and density, and plays a song folder's chart
// headless in auto play.
//
//   tovarin-chart check FILE...
//   tovarin-chart stats FILE
//   tovarin-chart play FOLDER DIFFICULTY [--content DIR] [--content-overlay DIR]...

#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "chart/ChartRecords.h"

namespace tovarin::charttool {

/// What `stats` prints for one chart.
struct ChartStats {
    std::map<std::string, int> notesPerKind;   ///< "Tap", "Drag", "Flick", "LN", "TN"
    int notes = 0;
    float firstNote = 0;                       ///< ms, earliest hitTime
    float duration = 0;                        ///< ms, latest hitTime + holdTime of any note
    int peakNotesPerSecond = 0;                ///< most note hits inside any 1000 ms window
    float peakAt = 0;                          ///< start of that window, ms
    std::map<std::string, int> eventsPerKind;  ///< by eventType
    int triangles = 0;
    int timingPoints = 0;
};

[[nodiscard]] ChartStats ComputeStats(const ChartsParent& chart);
void PrintStats(const ChartStats& stats, std::ostream& out);

/// Runs the tool with `args` (without the program name). Returns the exit code: 0 fine,
/// 1 a chart failed its check or a play did not complete, 2 wrong usage or unreadable input.
/// `programFolder` is where the default content root (content/ beside the program) is looked for.
int RunChartTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const std::filesystem::path& programFolder = {});

}  // namespace tovarin::charttool
