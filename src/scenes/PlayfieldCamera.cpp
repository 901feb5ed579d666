/*
 * Refits the camera's vertical angle from its aspect and its distance to z = 0.
 */
#include "scenes/PlayfieldCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "scenes/PlayingGeometry.h"

namespace tovarin::scenes {

float PlayfieldCamera::FieldOfViewFor(float aspect, float distance) {
    aspect = std::isfinite(aspect) && aspect > 0 ? aspect : 1.0f;
    // Showing the half width takes a half height of it over aspect, twice it at 0.5; the larger
    // need wins.
    const float halfHeight = std::max(geometry::kFieldHalfHeight, geometry::kFieldHalfWidth / aspect);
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
