/*
 * Poses a hit burst each time it is enabled and, given a positive lifetime, adds up frame time
 * until the object goes back to the pool.
 */
#include "judge/HitParticle.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/pool/ObjectPool.h"

void HitParticle::OnEnable() {
    engine::Transform& t = transform();
    const engine::Vector3 p = t.localPosition();
    t.SetLocalPosition({p.x, p.y, -0.8f});
    t.SetLocalEulerAngles({0, 0, 0});
    t.SetLocalScale({1, 0.6f, 1});
    // A reused burst still carries the age of its last run, which would end it too early.
    age_ = 0;
}

void HitParticle::Update() {
    if (lifetime <= 0) return;
    age_ += engine::Time::deltaTime();
    if (age_ >= lifetime) DesSelf();
}

void HitParticle::DesSelf() { engine::ObjectPool::Of(scene()).Despawn(gameObject()); }
