/*
 * Registers a box with its scene's physics world when enabled and removes it when disabled.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void BoxCollider::OnEnable() { PhysicsWorld::Of(scene()).Add(*this); }

void BoxCollider::OnDisable() { PhysicsWorld::Of(scene()).Remove(*this); }

}  // namespace engine
