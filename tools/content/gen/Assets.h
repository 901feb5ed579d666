#pragma once
// Everything packaged besides the song folders, as independent jobs.

#include <functional>
#include <vector>

#include "Output.h"

namespace contentgen {

/// Number of frames of the title-screen animation, named "Start (1)" to "Start (166)".
inline constexpr int kTitleFrames = 166;

std::vector<std::function<void()>> AssetJobs(ContentWriter& out);

}  // namespace contentgen
