#pragma once
// Charts from a composition: notes on the song's own onsets, chosen and shaped per difficulty,
// and the triangles' motion, fade and speed events phrased by the song's sections.

#include <string>
#include <vector>

#include "Chart.h"
#include "Music.h"

namespace contentgen {

/// Where triangle 0 stands when the chart loader creates it (local position), and where other
/// triangles are placed while two share the screen. Chart units, held here until the play scene
/// fixes its geometry.
inline constexpr double kTriangleHomeX = 0.0;
inline constexpr double kTriangleHomeY = -1.0;
inline constexpr double kDualOffsetX = 3.5;
inline constexpr double kParkedX = 12.0;  ///< off screen, where a second triangle waits

struct ChartPlan {
    int difficulty = 0;        ///< 0 EASY .. 4 NEO
    bool tutorial = false;     ///< introduce one note kind per section (the introduction chart)
    bool dual = false;         ///< a second triangle joins for the last chorus
    bool canPause = true;
    int easingOffset = 0;      ///< where this chart starts in the easing cycles
    double speedScale = 1.0;   ///< scales how far section speed factors depart from 1
    std::uint64_t seed = 1;
};

ChartFile MakeChart(const Composition& composition, const std::vector<Onset>& onsets, const ChartPlan& plan);

/// Level constant from the chart's density and variety, for difficulty `difficulty`.
double LevelOf(const ChartFile& chart, int difficulty);

/// Timing points of the composition's tempo map (one tempo line per bar).
std::vector<TimingPoint> TimingPointsOf(const Composition& composition);

}  // namespace contentgen
