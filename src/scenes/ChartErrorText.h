#pragma once
// The play screen's chart-error line: the loader's message (one English sentence for the log,
// naming the file and the place) said in the interface's language, with the file, the place in
// it and the numbers kept as they are.
//
//     "Charts/Demo/Easy: charts[0].notesLeft[3].hitTime 5 lies before the earliest speed
//      segment of triangle 0 (10 ms)"
//  -> "charts[0].notesLeft[3].hitTime 早于最早的速度段（10 ms）\n文件：Charts/Demo/Easy"

#include <string>
#include <string_view>

namespace tovarin::scenes {

/// What the play screen knows of the chart that failed.
struct FailedChart {
    std::string_view chartPath;  ///< the difficulty's chart file; empty when the difficulty has none
    std::string_view musicPath;  ///< the chart's music clip
    std::string_view folder;     ///< StaticThings::choosedChart
    int difficulty = 0;
};

/// The panel's line for the loader's `message` about `chart`.
[[nodiscard]] std::string ChartErrorLine(std::string_view message, const FailedChart& chart);

}  // namespace tovarin::scenes
