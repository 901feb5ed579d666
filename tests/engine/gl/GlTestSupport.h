#pragma once
// An offscreen GL backend for picture tests (SDL's offscreen driver, EGL, Mesa's software
// renderer: no display needed), and picture comparison against stored PNGs.

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/Texture.h"

namespace engine::test {

/// The backend for a `width` x `height` offscreen screen on a virtual clock; fails the test
/// (nullptr) when no GL ES 3.0 context can be made.
std::unique_ptr<SdlBackend> MakeOffscreenBackend(int width, int height);

/// The UI font (shared by every test), installed as the default text metrics.
std::shared_ptr<class Font> TestFont();

/// Compares `picture` with tests/fixtures/gl/<name>.png: every channel of every pixel within
/// `tolerance` (0..255), allowing `strayPixels` pixels beyond it. With TOVARIN_UPDATE_PICTURES=1
/// in the environment the reference is (re)written instead. A mismatch writes the picture
/// beside the test's working folder as <name>.actual.png and says how far off it is.
::testing::AssertionResult MatchesPicture(const Texture& picture, const std::string& name, int tolerance = 12,
                                          int strayPixels = 0);

}  // namespace engine::test
