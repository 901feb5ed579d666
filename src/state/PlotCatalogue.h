#pragma once
// Reading and checking the story catalogue.

#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Result.h"
#include "state/PlotRoot.h"

namespace Tovarin::PlotClass {

/// "Languages/<language>/Plots/PlotInfo".
std::string PlotCataloguePath(std::string_view language);

/// Parses a story catalogue document; errors name `sourceName` and the key path.
engine::Result<PlotRoot> ParsePlotRoot(std::string_view text, std::string_view sourceName);

/// The references of `root` that point nowhere, one message each with its key path: a
/// branch's plot number, its position (two numbers), its children (branches of the same
/// chapter), a plot's song (`songCount` songs in the catalogue), its rewards (plot numbers),
/// and plot ids that are not unique. Empty when the catalogue is sound.
std::vector<std::string> ValidatePlotRoot(const PlotRoot& root, int songCount);

}  // namespace Tovarin::PlotClass
