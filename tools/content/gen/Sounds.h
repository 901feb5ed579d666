#pragma once
// The interface sounds, hit sounds, calibration sounds and story sound effects.

#include "Output.h"

namespace contentgen {

/// Writes every packaged sound below "Sounds/".
void WriteSounds(ContentWriter& out);

/// Where the guide and check sounds put their beat: this many milliseconds after they start.
inline constexpr double kGuideBeatMs = 1000.0;

}  // namespace contentgen
