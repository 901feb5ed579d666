/*
 * Recycles copies of templates within a scene. An object moves between two maps keyed by address,
 * one for those in use and one for those put away, while a list per template says which can be
 * handed out next. A pooled object may be destroyed from outside, after which a new object can get
 * its address, so the handle is checked before an address is believed.
 */
#include "engine/pool/ObjectPool.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// Made on first use, and made again if the handle finds the earlier root gone.
Transform& ObjectPool::Root(Scene& scene) {
    if (!root_) {
        GameObject& r = scene.CreateGameObject("ObjectPool");
        r.SetActive(false);
        root_ = Handle<GameObject>(&r);
    }
    return root_->transform();
}

void ObjectPool::Notify(GameObject& g, bool spawned) {
    // Walks the hierarchy by hand: collecting components into a list would allocate.
    for (const auto& c : g.components()) {
        if (auto* l = dynamic_cast<PoolListener*>(c.get())) spawned ? l->OnSpawned() : l->OnDespawned();
    }
    const auto& kids = g.transform().children();
    for (std::size_t i = 0; i < kids.size(); ++i) Notify(kids[i]->gameObject(), spawned);
}

// Drops the entries of destroyed objects, then sets the next threshold to twice what is left, but
// at least 64: 100 left gives 200, 10 left gives 64. The doubling keeps full scans rare as the
// pool grows.
void ObjectPool::PurgeDestroyed() {
    std::erase_if(spawned_, [](const auto& kv) { return !kv.second.object; });
    std::erase_if(kept_, [](const auto& kv) { return !kv.second.object; });
    purgeAt_ = std::max<std::size_t>(64, 2 * (spawned_.size() + kept_.size()));
}

GameObject& ObjectPool::Spawn(Scene& scene, const Template& tmpl, Transform* parent) {
    auto& list = free_[&tmpl];
    while (!list.empty()) {
        FreeEntry entry = std::move(list.back());
        list.pop_back();
        GameObject* g = entry.object.Get();
        if (!g) {  // destroyed while kept; a live object may have its address by now
            // Erased only if the entry itself is dead, since a newer object at this address may
            // have been put away too.
            if (auto it = kept_.find(entry.address); it != kept_.end() && !it->second.object) kept_.erase(it);
            continue;
        }
        auto node = kept_.extract(g);
        Origin o = node.mapped();
        Transform& t = g->transform();
        t.SetParent(parent, false);
        t.SetLocalPosition(o.position);
        t.SetLocalEulerAngles(o.euler);
        t.SetLocalScale(o.scale);
        node.mapped() = o;
        // A leftover entry under this address would make the insert below fail.
        spawned_.erase(g);
        spawned_.insert(std::move(node));
        g->SetActive(true);
        Notify(*g, true);
        return *g;
    }
    if (spawned_.size() + kept_.size() >= purgeAt_) PurgeDestroyed();
    GameObject& g = scene.Instantiate(tmpl, parent);
    Transform& t = g.transform();
    // The pose is read before the listeners run, so what they change does not become the pose
    // restored on reuse.
    spawned_.insert_or_assign(&g, Origin{&tmpl, t.localPosition(), t.localEulerAngles(), t.localScale(), &g});
    Notify(g, true);
    return g;
}

void ObjectPool::Despawn(GameObject& g) {
    auto node = spawned_.extract(&g);
    if (!node.empty() && node.mapped().object.Get() != &g) node = {};  // stale: another object's address
    if (node.empty()) {
        auto kept = kept_.find(&g);
        if (kept == kept_.end() || kept->second.object.Get() != &g) {
            Log::Warning("object \"" + g.name + "\" was not spawned from the pool; destroying it instead");
            g.scene().Destroy(g);
        }
        return;  // despawning twice is harmless
    }
    // Listeners run before the object is deactivated and moved, so they still find it under its
    // old parent.
    Notify(g, false);
    g.SetActive(false);
    g.transform().SetParent(&Root(g.scene()), false);
    free_[node.mapped().tmpl].push_back(FreeEntry{Handle<GameObject>(&g), &g});
    kept_.erase(&g);  // a stale entry of an earlier object at this address
    kept_.insert(std::move(node));
}

// With 3 free and a count of 5, the spawns reuse 3 and build 2, which leaves 5 free.
void ObjectPool::Prewarm(Scene& scene, const Template& tmpl, int count) {
    // All are spawned before any goes back; otherwise each spawn would reuse the one before.
    std::vector<GameObject*> made;
    made.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) made.push_back(&Spawn(scene, tmpl, &Root(scene)));
    for (GameObject* g : made) Despawn(*g);
}

int ObjectPool::FreeCount(const Template& tmpl) const {
    auto it = free_.find(&tmpl);
    if (it == free_.end()) return 0;
    // Handles of destroyed objects stay listed until Spawn pops them, so they are skipped here.
    int n = 0;
    for (const auto& h : it->second)
        if (h.object) ++n;
    return n;
}

GameObject& Pool::Spawn(const Template& tmpl, Transform* parent) {
    Scene& s = Engine::Current().activeScene();
    return ObjectPool::Of(s).Spawn(s, tmpl, parent);
}

void Pool::Despawn(GameObject& object) { ObjectPool::Of(object.scene()).Despawn(object); }

}  // namespace engine
