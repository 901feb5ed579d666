/*
 * Each LateUpdate turns the current camera distance into one scale for x and y.
 */
#include "effects/FitScreenQuad.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

float FitScreenQuad::ScaleFor(float distance, float fieldOfView, float aspect, float scaleFactor) {
    // 0.017453292 is pi / 180; distance 10, 90 degrees, aspect 2 and factor 1 give 2 * 10 * 1 * 2
    // = 40.
    return 2.0f * distance * std::tan(fieldOfView * 0.5f * 0.017453292f) * aspect * scaleFactor;
}

void FitScreenQuad::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const float d = (transform().position() - cam->transform().position()).Magnitude();
    const float s = ScaleFor(d, cam->fieldOfView, cam->aspect(), scaleFactor);
    transform().SetLocalScale({s, s, 1});
}
