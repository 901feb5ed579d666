#pragma once
// Scales a square quad so that it fills the main camera's view at its distance: every frame,
// after all frame steps, its local scale becomes (s, s, 1) with
// s = 2 · d · tan(fov / 2) · aspect · scaleFactor, d being the distance to the camera. Both axes
// take the view's width, so the square covers the whole view whatever the screen's shape.

#include "engine/core/Component.h"

namespace engine {
class Camera;
}

class FitScreenQuad : public engine::Component {
public:
    float scaleFactor = 1;

    void LateUpdate() override;

    /// The scale for a camera of `fieldOfView` degrees and `aspect` at `distance`.
    [[nodiscard]] static float ScaleFor(float distance, float fieldOfView, float aspect, float scaleFactor);
};
