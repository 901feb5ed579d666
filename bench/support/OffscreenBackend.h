#pragma once
// The real renderer for benchmarks: an SDL backend of `width` x `height` drawing offscreen
// (Mesa's software renderer without a GPU) on a virtual clock, with the UI font installed.

#include <memory>

#include "engine/platform/SdlBackend.h"

namespace benchsupport {

/// Null when no OpenGL ES 3.0 context can be made offscreen.
std::unique_ptr<engine::SdlBackend> MakeOffscreenBackend(int width, int height);

}  // namespace benchsupport
