/*
 * Lets the transition components of one object share a single claim, taken through Begin.
 */
#include "shell/SceneTransition.h"

#include "engine/core/GameObject.h"

bool SceneTransition::AnyRunning(const engine::GameObject& object) {
    for (const SceneTransition* t : object.GetComponents<SceneTransition>())
        if (t->transitioning_) return true;
    return false;
}

bool SceneTransition::Begin() {
    // Looks at sibling components as well as this one, so it must run before the flag is set.
    if (AnyRunning(gameObject())) return false;
    transitioning_ = true;
    return true;
}
