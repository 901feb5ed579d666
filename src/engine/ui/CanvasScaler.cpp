/*
 * Computes the screen pixels per canvas unit, from a fixed factor or from the ratios of screen to
 * reference size, and answers 1 when the inputs or the result are unusable, so callers can divide
 * by it.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return std::isfinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1.0f;
    Vector2 ref = referenceResolution;
    if (!(ref.x > 0 && ref.y > 0 && std::isfinite(ref.x) && std::isfinite(ref.y))) {
        Log::WarningOnce("CanvasScaler.ref." + gameObject().name,
                         "CanvasScaler on \"" + gameObject().name + "\": reference resolution " +
                             std::to_string(ref.x) + "x" + std::to_string(ref.y) + " is not positive; using scale 1");
        return 1.0f;
    }
    if (!(screen.x > 0 && screen.y > 0)) return 1.0f;  // minimised window: nothing is visible anyway
    float rw = screen.x / ref.x, rh = screen.y / ref.y;
    float s = 1;
    switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            float m = Mathf::Clamp01(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.0f);
            // Example: ratios 2 and 0.5 with m = 0.5 have logs 1 and -1, which blend to 0 and give
            // scale 1; a plain average would give 1.25.
            s = std::exp2(Mathf::LerpUnclamped(std::log2(rw), std::log2(rh), m));
            break;
        }
        // Ratios 2 and 1.5 give 1.5 here and 2 with Shrink.
        case ScreenMatchMode::Expand: s = std::min(rw, rh); break;
        case ScreenMatchMode::Shrink: s = std::max(rw, rh); break;
    }
    return s > 0 && std::isfinite(s) ? s : 1.0f;
}

}  // namespace engine
