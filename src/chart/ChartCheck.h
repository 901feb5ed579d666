#pragma once
// Reading a chart document and checking it against the limits charts keep, so that a broken
// chart is refused with a message instead of crashing or stalling the play screen.
//
// The limits: the root is an object holding the arrays "charts" and "timingPoints"; every
// triangle entry holds all five arrays ("notesLeft", "notesRight", "notesDown", "trNotes",
// "events"); every value has its field's type; every time that gets a lane position (a note's
// hitTime, a hold's hitTime + holdTime, a tempo line's time other than 0) lies at or after the
// triangle's earliest speed segment (10 ms, or an earlier "SpeedFactor" start); and the tempo
// map asks for at most kMaxTempoLines tempo lines over all triangles (a beat of 0 asks for
// infinitely many).
//
// Messages are one sentence that starts with the source name and names the place, e.g.
//     Charts/Demo/Easy: charts[0].notesLeft[3].hitTime 5 lies before the earliest speed
//     segment of triangle 0 (10 ms)

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/ChartRecords.h"
#include "engine/storage/Result.h"

namespace tovarin {

/// Parses and checks chart text. On success every event's `ease` is resolved; easing names
/// outside the list ease linearly and are reported in one warning for the chart.
[[nodiscard]] engine::Result<ChartsParent> ParseChart(std::string_view text, std::string_view sourceName);

/// The first problem of chart text as a message naming `sourceName`, or "" when it keeps the limits.
[[nodiscard]] std::string ValidateChart(std::string_view text, std::string_view sourceName);

/// The checks that need the converted records (segment times, tempo-line count); "" when fine.
[[nodiscard]] std::string ValidateChart(const ChartsParent& chart, std::string_view sourceName);

/// What the chart author's check finds.
struct ChartReview {
    std::string problem;                ///< the first refusal, as ValidateChart words it; "" when none
    std::vector<std::string> warnings;  ///< "<source>: warning: ...", for what plays but not as written
};

/// The chart author's check: the game's limits above, and stricter rules for what the game plays
/// leniently but can never judge, so that a full score would be impossible:
///   refused: a side note whose `noteType` is not "Tap", "Drag", "Flick" or "LN"; a triangle note
///   whose `hitSide` is not "Up", "Left" or "Right"; a hold with a negative `holdTime`;
///   warned: easing names outside the list; a triangle entry of three items or fewer (removed
///   when loaded, while its notes still count); notes due before the music starts (an early
///   "SpeedFactor" allows them); and, when the music's length `musicMs` is known, notes and holds
///   that end after the music.
[[nodiscard]] ChartReview ReviewChart(std::string_view text, std::string_view sourceName,
                                      std::optional<double> musicMs = std::nullopt);

}  // namespace tovarin
