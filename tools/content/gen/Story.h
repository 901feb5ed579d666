#pragma once
// The characters (list and pictures) and the story: plot catalogue, dialogue threads, their
// backgrounds and character pictures.

#include <functional>
#include <vector>

#include "Output.h"

namespace contentgen {

/// Jobs that write the character list and pictures, the plot catalogue, the thread files and
/// the story's pictures.
std::vector<std::function<void()>> StoryJobs(ContentWriter& out);

}  // namespace contentgen
