#pragma once
// Ray casts in the active scene of the current engine, for game code.

#include <optional>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct Physics {
    /// The nearest hit in the active scene (see PhysicsWorld for the rules); nothing, with an
    /// error logged, when no engine is running.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = PhysicsWorld::kInfinity,
                                             int layerMask = LayerMask::Everything);
    /// Every hit in the active scene, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = PhysicsWorld::kInfinity,
                                              int layerMask = LayerMask::Everything);
};

}  // namespace engine
