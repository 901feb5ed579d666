#pragma once
// A box that rays can hit, in its object's local space: it follows the object's position,
// rotation and scale (parents included), so a rotated or non-uniformly scaled object gets an
// oriented, stretched box. A box may be flat (a zero size component): it is then hit on its
// face, which suits touch targets on a plane.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {

class BoxCollider final : public Component {
public:
    /// Centre of the box in the object's local space.
    Vector3 center{};
    /// Full size along the local axes; negative components are used as their absolute value
    /// (logged once per object).
    Vector3 size{1, 1, 1};

    /// Joins the scene's physics world: only active and enabled colliders are in it.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    std::int32_t slot_ = -1;     // index in the world's list while registered
    std::uint64_t serial_ = 0;   // order of first registration, for ties between hits
};

}  // namespace engine
