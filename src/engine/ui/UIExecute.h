#pragma once
// Delivery of UI events to handler interfaces (see PointerEvents.h), for the event system and
// for game code that hit-tests on its own (a custom raycaster) and wants the same delivery.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

/// True when the object has an active and enabled component implementing H.
template <class H>
bool HasEventHandler(const GameObject& object) {
    for (const auto& c : object.components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

/// The first object from `start` up through its parents with a handler for H, or nullptr.
template <class H>
GameObject* FindEventHandler(GameObject* start) {
    for (GameObject* g = start; g; g = g->ParentObject())
        if (HasEventHandler<H>(*g)) return g;
    return nullptr;
}

/// Calls `call(H&)` on every active and enabled H component of `target`; returns whether any
/// was called. Handlers may add, disable or destroy components meanwhile.
template <class H, class F>
bool ExecuteEvent(GameObject* target, F&& call) {
    if (!target) return false;
    std::vector<Handle<Component>> list;
    for (const auto& c : target->components())
        if (dynamic_cast<H*>(c.get())) list.emplace_back(c.get());
    bool any = false;
    for (auto& h : list) {
        Component* c = h.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        call(*dynamic_cast<H*>(c));
        any = true;
    }
    return any;
}

/// Finds the handler object from `start` upwards and executes there; returns that object.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
    GameObject* target = FindEventHandler<H>(start);
    if (target) ExecuteEvent<H>(target, call);
    return target;
}

}  // namespace engine
