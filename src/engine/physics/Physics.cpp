/*
 * Forwards ray queries to the physics world of the active scene, and logs an error and returns an
 * empty result when no engine is running.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    // Checked before Engine::Current() is used; apart from the log, callers cannot tell this from
    // a miss.
    if (!Engine::HasCurrent()) {
        Log::Error("Physics::Raycast: no engine is running, so there is no active scene to cast in");
        return std::nullopt;
    }
    return PhysicsWorld::Of(Engine::Current().activeScene()).Raycast(ray, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    if (!Engine::HasCurrent()) {
        Log::Error("Physics::RaycastAll: no engine is running, so there is no active scene to cast in");
        return {};
    }
    return PhysicsWorld::Of(Engine::Current().activeScene()).RaycastAll(ray, maxDistance, layerMask);
}

}  // namespace engine
