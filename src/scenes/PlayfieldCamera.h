#pragma once
// Keeps the play camera's field of view fitted to the screen's shape: the box of
// geometry::kFieldHalfWidth by kFieldHalfHeight world units around the view axis at the
// triangles' plane (z = 0) stays in view with its long side along the screen's long side. A
// wide screen shows at least ±12 by ±8; a tall one ±8 by ±12, so the play field fills most of
// the width of a phone held upright instead of a third of its height. Runs before the touch
// input in the frame, so rays and drawing use the same projection.

#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace tovarin::scenes {

class PlayfieldCamera final : public engine::Component {
public:
    /// The vertical field of view in degrees that shows the box on a screen of `aspect`
    /// (width / height) from `distance` units in front of the plane.
    [[nodiscard]] static float FieldOfViewFor(float aspect, float distance);
    /// Fits the camera on this object now.
    void Fit();

    void Awake() override { Fit(); }
    void Update() override { Fit(); }
};

}  // namespace tovarin::scenes
