/*
 * Forwards a component's requests to its GameObject and Scene, so gameObject_ must be set before
 * these methods are used. Coroutines are keyed by the component's address.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

Scene& Component::scene() const { return gameObject_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The new flag is already stored, so isActiveAndEnabled reflects it once the object becomes
    // active.
    if (!receivesCallbacks_ || !gameObject_->activeInHierarchy()) return;
    if (value)
        scene().Activate(*this);
    else
        scene().Deactivate(*this);
}

CoroutineId Component::StartCoroutine(Coroutine routine) { return scene().coroutines().Start(this, std::move(routine)); }

void Component::StopCoroutine(CoroutineId id) { scene().coroutines().Stop(id); }

void Component::StopAllCoroutines() { scene().coroutines().StopAll(this); }

}  // namespace engine
