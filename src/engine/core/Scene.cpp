/*
 * Owns a tree of game objects and takes their components through waking, starting, per-frame steps
 * and destruction. Register lists a component, Activate wakes it and queues its Start, RunStarts
 * delivers that, and only started components get the per-frame steps. Destroy requests wait in
 * queues until ProcessDestroys carries them out. Hooks may create or destroy objects along the
 * way, so the queues hold handles and are swapped out before they are run, and a destroyed
 * component leaves a null in behaviours_ until ProcessDestroys closes the gaps.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

// Runs the teardown in the destructor body, while the members that the hooks may reach still
// exist.
Scene::~Scene() { DestroyAll(); }

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& g = *owned;
    // Records the index the object is about to get; DestroyObjectNow relies on it to remove the
    // object without a search.
    slotOf_[&g] = objects_.size();
    objects_.push_back(std::move(owned));
    // A parent from another scene is ignored and the object becomes a root here.
    if (parent && &parent->scene() == this) {
        g.transform_->parent_ = parent;
        parent->children_.push_back(g.transform_);
        g.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
    } else {
        roots_.push_back(g.transform_);
    }
    return g;
}

GameObject& Scene::Instantiate(const Template& tmpl, Transform* parent) {
    BeginConstruction();
    GameObject& g = CreateGameObject(tmpl.name, parent);
    if (tmpl.build) tmpl.build(g);
    EndConstruction();
    return g;
}

void Scene::Register(Component& c) {
    // Components without callbacks never enter behaviours_, so they are not woken, started or
    // updated.
    if (!c.receivesCallbacks_) return;
    behaviourIndex_[&c] = behaviours_.size();
    behaviours_.push_back(&c);
    if (constructing_ > 0) {
        pendingAwake_.emplace_back(&c);
    } else if (c.gameObject_->activeInHierarchy()) {
        Activate(c);
    }
}

void Scene::EndConstruction() {
    // Groups nest, and only the outermost end wakes anything. Each batch is swapped out first
    // because an Awake may instantiate more, which refills pendingAwake_. A component on an
    // inactive object is dropped with awoken_ still false, so a later Activate can wake it.
    if (--constructing_ > 0) return;
    while (!pendingAwake_.empty()) {
        std::vector<Handle<Component>> batch;
        batch.swap(pendingAwake_);
        for (auto& h : batch) {
            Component* c = h.Get();
            if (c && !c->destroyed_ && c->gameObject_->activeInHierarchy()) Activate(*c);
        }
    }
}

void Scene::Activate(Component& c) {
    if (c.destroyed_ || tearingDown_) return;
    if (!c.awoken_) {
        if (constructing_ > 0) {  // woken when the construction group ends
            pendingAwake_.emplace_back(&c);
            return;
        }
        // Set before the hook, so an Activate call made from inside Awake cannot run it twice. The
        // hook may also destroy or deactivate its own component, hence the checks after it.
        c.awoken_ = true;
        c.Awake();
        if (!c.IsAlive() || c.destroyed_ || !c.gameObject_->activeInHierarchy()) return;
    }
    // Comes after Awake: a disabled component on an active object is woken but gets no OnEnable
    // and no Start yet.
    if (!c.enabled_) return;
    if (!c.enableNotified_) {
        c.enableNotified_ = true;
        c.OnEnable();
    }
    // startQueued_ keeps a component that is toggled several times before its Start from being
    // queued more than once.
    if (!c.started_ && !c.startQueued_ && c.enabled_) {
        c.startQueued_ = true;
        pendingStart_.emplace_back(&c);
    }
}

void Scene::Deactivate(Component& c) {
    // Pairs each OnDisable with an earlier OnEnable; clearing the flag before the hook stops a
    // nested call from repeating it.
    if (!c.enableNotified_) return;
    c.enableNotified_ = false;
    c.OnDisable();
}

void Scene::SetClock(std::int64_t frame, double gameTime, double realTime) {
    gameTime_ = gameTime;
    coroutines_.SetClock(frame, gameTime, realTime);
}

void Scene::RunStarts() {
    // Starting runs over a kept second list, so both keep their capacity and a frame that
    // starts components (pooled objects coming back) allocates nothing. A Start that activates
    // further components queues them into the emptied pendingStart_ for the next frame.
    std::vector<Handle<Component>>& list = startsRunning_;
    list.swap(pendingStart_);
    for (auto& h : list) {
        Component* c = h.Get();
        if (!c) continue;
        // Cleared before the checks, so a component skipped for being disabled can be queued again
        // by Activate.
        c->startQueued_ = false;
        if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;  // queued again on enable
        c->started_ = true;
        c->Start();
    }
    list.clear();
}

template <void (Component::*Step)()>
void Scene::RunPerFrame() {
    // Index loop: components created during the step are appended and wait for their Start.
    for (std::size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        // An entry is null if its component was destroyed since the last ProcessDestroys. Gaps are
        // not closed during the loop, as that would shift entries and skip some.
        Component* c = behaviours_[i];
        if (c && c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->destroyed_) (c->*Step)();
    }
}

void Scene::RunUpdates() { RunPerFrame<&Component::Update>(); }

void Scene::RunLateUpdates() { RunPerFrame<&Component::LateUpdate>(); }

void Scene::BroadcastFocus(bool hasFocus) {
    // Works from a snapshot of handles, since a hook may change behaviours_. Only survival is
    // checked again before each call, so a component disabled by an earlier hook is still told.
    std::vector<Handle<Component>> list;
    for (Component* c : behaviours_)
        if (c && c->awoken_ && c->isActiveAndEnabled()) list.emplace_back(c);
    for (auto& h : list)
        if (Component* c = h.Get()) c->OnApplicationFocus(hasFocus);
}

void Scene::BroadcastPause(bool paused) {
    std::vector<Handle<Component>> list;
    for (Component* c : behaviours_)
        if (c && c->awoken_ && c->isActiveAndEnabled()) list.emplace_back(c);
    for (auto& h : list)
        if (Component* c = h.Get()) c->OnApplicationPause(paused);
}

void Scene::Destroy(GameObject& g, float delay) {
    if (!g.IsAlive()) return;
    if (delay > 0) {
        // Leaves destroyRequested_ unset until the time comes. At game time 10, a delay of 2 falls
        // due at 12.
        timedDestroys_.push_back({&g, {}, gameTime_ + delay});
        return;
    }
    if (g.destroyRequested_) return;
    g.destroyRequested_ = true;
    destroyQueue_.emplace_back(&g);
}

void Scene::Destroy(Component& c, float delay) {
    if (!c.IsAlive()) return;
    // The rest of the scene follows transform_ without a null check, so it must live as long as
    // its object.
    if (dynamic_cast<Transform*>(&c)) {
        Log::Error("a Transform cannot be destroyed on its own; destroy its GameObject \"" + c.gameObject().name + "\"");
        return;
    }
    if (delay > 0) {
        timedDestroys_.push_back({{}, &c, gameTime_ + delay});
        return;
    }
    if (c.destroyRequested_) return;
    c.destroyRequested_ = true;
    componentDestroyQueue_.emplace_back(&c);
}

// Bypasses the queues: the reference is dangling once this returns.
void Scene::DestroyImmediate(GameObject& g) { DestroyObjectNow(g); }

void Scene::ProcessDestroys() {
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        // A float delay of 0.1 is about 0.1000000015 as a double; without the slack, a clock at
        // exactly 0.1 would miss it by a frame. Destroy without a delay only queues, so the
        // iterator stays valid.
        if (it->time <= gameTime_ + 1e-6) {  // float delays: see the coroutine waits
            if (GameObject* g = it->object.Get()) Destroy(*g);
            if (Component* c = it->component.Get()) Destroy(*c);
            it = timedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // A destroyed component's OnDestroy may destroy more: run until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Handle<Component>> comps;
        comps.swap(componentDestroyQueue_);
        for (auto& h : comps)
            if (Component* c = h.Get()) DestroyComponentNow(*c);
        std::vector<Handle<GameObject>> objs;
        objs.swap(destroyQueue_);
        for (auto& h : objs)
            if (GameObject* g = h.Get()) DestroyObjectNow(*g);
    }
    // Closing gaps moves entries, so the index is rebuilt: [A, null, B] becomes [A, B] and B goes
    // from 2 to 1. Order is kept, and with it the order of callbacks.
    if (std::find(behaviours_.begin(), behaviours_.end(), nullptr) != behaviours_.end()) {
        std::erase(behaviours_, nullptr);
        behaviourIndex_.clear();
        for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviourIndex_[behaviours_[i]] = i;
    }
}

void Scene::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    Deactivate(c);
    coroutines_.StopAll(&c);
    // Set before OnDestroy so that a nested destroy of the same component returns early. A
    // component that never woke gets no OnDestroy.
    c.destroyed_ = true;
    if (c.awoken_) c.OnDestroy();
    c.MarkDead();
    if (auto it = behaviourIndex_.find(&c); it != behaviourIndex_.end()) {
        behaviours_[it->second] = nullptr;
        behaviourIndex_.erase(it);
    }
    auto& list = c.gameObject_->components_;
    auto pos = std::find_if(list.begin(), list.end(), [&c](const auto& p) { return p.get() == &c; });
    // Frees the component, so c must not be used after this; handles were already turned off by
    // MarkDead.
    if (pos != list.end()) list.erase(pos);
}

void Scene::DestroyObjectNow(GameObject& root) {
    if (!root.IsAlive() || root.dying_) return;  // a hook destroying what is already going
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        if (g.dying_) return;
        // Marks the object as collected, so later rescans and nested destroy calls skip it.
        g.dying_ = true;
        subtree.push_back(&g);
        for (Transform* t : g.transform().children()) collect(t->gameObject());
    };
    collect(root);
    // Index loops throughout: hooks may add components, create children under dying objects
    // or move objects in and out of the hierarchy. Whatever sits under a dying object once
    // the hooks are done dies with it, after its own hooks.
    for (std::size_t done = 0; done < subtree.size();) {
        std::size_t end = subtree.size();
        // The whole batch gets OnDisable and loses its coroutines before the first OnDestroy runs
        // in the next loop.
        for (std::size_t k = done; k < end; ++k) {
            GameObject* g = subtree[k];
            g->destroyRequested_ = true;
            for (std::size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                if (!c->receivesCallbacks_) continue;
                Deactivate(*c);
                coroutines_.StopAll(c);
            }
        }
        for (std::size_t k = done; k < end; ++k) {
            GameObject* g = subtree[k];
            for (std::size_t i = 0; i < g->components_.size(); ++i) {
                Component& c = *g->components_[i];
                if (!c.receivesCallbacks_ || c.destroyed_) continue;
                c.destroyed_ = true;
                if (c.awoken_) c.OnDestroy();
            }
        }
        done = end;
        // Rescans from 0 because a hook may have added a child under any dying object. If three
        // objects are done and one gained a child, subtree grows to 4 and the next round handles
        // index 3 alone.
        for (std::size_t k = 0; k < end; ++k)
            for (std::size_t i = 0; i < subtree[k]->transform().children().size(); ++i)
                collect(subtree[k]->transform().children()[i]->gameObject());
    }
    // Unlink every dying object from a holder that survives: the roots, or a living parent.
    for (GameObject* g : subtree) {
        // A child whose parent is dying too keeps its link, as both are freed below.
        Transform& t = *g->transform_;
        if (!t.parent_) {
            std::erase(roots_, &t);
        } else if (!t.parent_->gameObject().dying_) {
            t.DetachFromParent();
        }
    }
    for (GameObject* g : subtree) {
        // Everything is marked dead before anything is freed, so a handle used in a destructor
        // cannot return a neighbour that is already gone.
        for (auto& c : g->components_) {
            c->MarkDead();
            if (auto it = behaviourIndex_.find(c.get()); it != behaviourIndex_.end()) {
                behaviours_[it->second] = nullptr;
                behaviourIndex_.erase(it);
            }
        }
        g->MarkDead();
    }
    for (GameObject* g : subtree) {
        auto it = slotOf_.find(g);
        if (it == slotOf_.end()) continue;
        std::size_t slot = it->second;
        slotOf_.erase(it);
        // Swaps with the last entry to avoid shifting: removing A from [A, B, C] leaves [C, B]
        // with C's slot now 0. For the last entry the swap is skipped, since it would put the
        // erased key back into slotOf_.
        if (slot + 1 != objects_.size()) {
            std::swap(objects_[slot], objects_.back());
            slotOf_[objects_[slot].get()] = slot;
        }
        objects_.pop_back();
    }
}

void Scene::DestroyAll() {
    coroutines_.StopEverything();
    std::vector<Transform*> roots = roots_;
    for (Transform* t : roots) {
        if (t->IsAlive()) Destroy(t->gameObject());
    }
    timedDestroys_.clear();
    ProcessDestroys();
    // From here Activate returns at once, so newly created objects are never woken, get no
    // OnDestroy and cannot create more; that lets the loop end.
    tearingDown_ = true;
    // Anything created by OnDestroy hooks during teardown goes too, without further hooks.
    while (!roots_.empty()) DestroyObjectNow(roots_.back()->gameObject());
    tearingDown_ = false;
    pendingStart_.clear();
    pendingAwake_.clear();
    // Catches coroutines that hooks started after the first stop.
    coroutines_.StopEverything();
}

void Scene::OnParentChanged(GameObject& g, bool wasRoot, bool isRoot) {
    // Keeps roots_ in step with the hierarchy; a new root goes last.
    if (wasRoot && !isRoot) std::erase(roots_, g.transform_);
    if (!wasRoot && isRoot) roots_.push_back(g.transform_);
}

void Scene::SetRootSiblingIndex(Transform& t, int index) {
    std::erase(roots_, &t);
    // Clamped after the removal, so the index counts the remaining roots: moving A to 2 in [A, B,
    // C] gives [B, C, A], and so does 9. The transform must already be a root, or it would be
    // listed as one wrongly.
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, &t);
}

void Scene::ForEachComponent(bool includeInactive, const std::function<void(Component&)>& fn) const {
    // Visits parents before children in sibling order, and an inactive object hides its whole
    // subtree unless includeInactive is set. fn must not add or remove components or children,
    // because the live lists are being iterated.
    std::function<void(const Transform&)> visit = [&](const Transform& t) {
        const GameObject& g = t.gameObject();
        if (!includeInactive && !g.activeInHierarchy()) return;
        for (const auto& c : g.components()) fn(*c);
        for (Transform* child : t.children()) visit(*child);
    };
    for (Transform* r : roots_) visit(*r);
}

GameObject* Scene::FindImpl(std::string_view path, bool includeInactive) const {
    if (path.empty()) return nullptr;
    if (path.find('/') != std::string_view::npos) {
        // A leading slash limits the search to roots: "/Canvas" leaves first = "Canvas" and an
        // empty rest. "Canvas/Panel/Title" passes "Panel/Title" to that root's Find, and roots
        // sharing the name are tried in turn.
        if (path.front() == '/') path.remove_prefix(1);
        std::size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (Transform* r : roots_) {
            if (r->gameObject().name != first) continue;
            Transform* t = rest.empty() ? r : r->Find(rest);
            if (t && (includeInactive || t->gameObject().activeInHierarchy())) return &t->gameObject();
        }
        return nullptr;
    }
    for (Transform* r : roots_)
        if (GameObject* f = FindByName(*r, path, includeInactive)) return f;
    return nullptr;
}

GameObject* Scene::FindByName(Transform& t, std::string_view name, bool includeInactive) {
    // Plain recursion (no std::function), so a lookup never allocates.
    GameObject& g = t.gameObject();
    // Cuts off the whole branch, as nothing below an inactive object is active in the hierarchy.
    if (!includeInactive && !g.activeInHierarchy()) return nullptr;
    if (g.name == name) return &g;
    for (Transform* child : t.children())
        if (GameObject* f = FindByName(*child, name, includeInactive)) return f;
    return nullptr;
}

GameObject* Scene::Find(std::string_view nameOrPath) const { return FindImpl(nameOrPath, false); }

GameObject* Scene::FindIncludingInactive(std::string_view nameOrPath) const { return FindImpl(nameOrPath, true); }

}  // namespace engine
