#pragma once
// Object pool: spawns copies of a template under a parent and takes them back, so that notes
// and effects that come and go every second reuse their objects instead of being rebuilt.
//
// A despawned object is deactivated and kept, inactive, under the pool's own root object (so
// destroying its last parent does not destroy it). Spawning takes a kept copy of the same
// template if there is one, puts it under the new parent with the template's own local
// position, rotation and scale, and activates it; in steady state this allocates nothing.
// The pool belongs to the scene and goes with it.

#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

/// Optional interface for components that reset themselves when their object is reused.
class PoolListener {
public:
    virtual ~PoolListener() = default;
    virtual void OnSpawned() {}
    virtual void OnDespawned() {}
};

class ObjectPool final : public SceneExtension {
public:
    /// A copy of `tmpl` under `parent`, reused when one is free. The template must outlive
    /// the pool (templates are registered assets that live as long as the content).
    GameObject& Spawn(Scene& scene, const Template& tmpl, Transform* parent);
    /// Takes an object back; an object not spawned by this pool is destroyed instead.
    void Despawn(GameObject& object);
    /// Makes copies in advance, so that at least `count` are free (kept ones count).
    void Prewarm(Scene& scene, const Template& tmpl, int count);

    [[nodiscard]] int FreeCount(const Template& tmpl) const;
    [[nodiscard]] int SpawnedCount() const { return static_cast<int>(spawned_.size()); }

    /// The pool of a scene.
    static ObjectPool& Of(Scene& scene) { return scene.Extension<ObjectPool>(); }

private:
    struct Origin {
        const Template* tmpl;
        Vector3 position, euler, scale;
        Handle<GameObject> object;  // tells a live entry from one whose object was destroyed
    };
    struct FreeEntry {
        Handle<GameObject> object;
        const GameObject* address;
    };
    Transform& Root(Scene& scene);
    static void Notify(GameObject& g, bool spawned);
    void PurgeDestroyed();

    Handle<GameObject> root_;
    std::unordered_map<const Template*, std::vector<FreeEntry>> free_;
    std::size_t purgeAt_ = 64;
    std::unordered_map<const GameObject*, Origin> spawned_;  // live spawned objects
    std::unordered_map<const GameObject*, Origin> kept_;     // despawned, waiting for reuse
};

/// Static access to the pool of the running engine's scene, for game code.
struct Pool {
    static GameObject& Spawn(const Template& tmpl, Transform* parent);
    static void Despawn(GameObject& object);
};

}  // namespace engine
