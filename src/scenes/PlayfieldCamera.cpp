#include "scenes/PlayfieldCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "scenes/PlayingGeometry.h"

namespace tovarin::scenes {

float PlayfieldCamera::FieldOfViewFor(float aspect, float distance) {
    aspect = std::isfinite(aspect) && aspect > 0 ? aspect : 1.0f;
    // The box's long side lies along the screen's long side: a wide screen shows at least
    // ±12 across and ±8 up, a tall one ±8 across and ±12 up (the two meet on a square).
    const float halfHeight = aspect >= 1 ? std::max(geometry::kFieldHalfHeight, geometry::kFieldHalfWidth / aspect)
                                         : std::max(geometry::kFieldHalfWidth, geometry::kFieldHalfHeight / aspect);
    return 2 * std::atan(halfHeight / distance) * 57.29578f;
}

void PlayfieldCamera::Fit() {
    auto* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    const float distance = std::fabs(transform().position().z);
    // A camera on the plane counts as 1 unit away, avoiding division by zero.
    camera->fieldOfView = FieldOfViewFor(camera->aspect(), distance > 0 ? distance : 1.0f);
}

}  // namespace tovarin::scenes
