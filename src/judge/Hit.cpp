/*
 * Flies a pooled marker away from its note and despawns it when its time is up. Update calls Begin
 * if the spawner has not, and enabling or disabling clears the state for the next spawn.
 */
#include "judge/Hit.h"

#include "chart/LaneConstants.h"
#include "chart/NoteStatus.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/pool/ObjectPool.h"
#include "engine/tween/Tweens.h"

void Hit::OnEnable() {
    begun_ = false;
    age_ = 0;
}

void Hit::Begin() {
    if (begun_ || !thisNote) return;
    const bool flick = thisNote->kind == NoteKind::Flick;
    engine::Transform& t = transform();
    t.SetLocalEulerAngles({90, -90, -90});
    t.SetLocalPosition({tovarin::kLaneXPerPosition * thisNote->positionX, 0, 0});
    fly_ = engine::Tweens::LocalMoveZ(t, 1600, flick ? 2.4f : 1.2f).SetEase(engine::Ease::OutCirc);
    lifetime_ = flick ? kFlickLifetime : kLifetime;
    begun_ = true;
}

void Hit::Update() {
    if (!begun_ && thisNote) Begin();
    age_ += engine::Time::deltaTime();
    if (begun_ && age_ >= lifetime_) {
        // Dropped before the marker is pooled, so that its next spawn waits for a new note instead
        // of starting from this one.
        thisNote = nullptr;
        engine::ObjectPool::Of(scene()).Despawn(gameObject());
    }
}

void Hit::OnDisable() {
    fly_.Kill(false);
    begun_ = false;
}
