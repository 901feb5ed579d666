#pragma once
// A half-line in world space: the cameras make them from screen points, physics casts them.

#include "engine/core/Vector.h"

namespace engine {

struct Ray {
    Vector3 origin;
    /// Unit length when built through the constructor; a zero vector marks an unusable ray.
    Vector3 direction{0, 0, 1};

    constexpr Ray() = default;
    /// Normalises `dir`; a zero `dir` stays zero (casts with it find nothing and log why).
    Ray(Vector3 from, Vector3 dir) : origin(from), direction(dir.Normalized()) {}

    /// The point `distance` world units along the ray.
    [[nodiscard]] constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
