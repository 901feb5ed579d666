#pragma once
// A scene owns its GameObjects and runs their components' life cycle. Exactly one scene is
// loaded at a time (see SceneManager); the Engine drives it through the frame order.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

namespace engine {

/// Per-scene state of an engine area (colliders, canvases); dropped with the scene.
class SceneExtension {
public:
    virtual ~SceneExtension() = default;
};

class Scene {
public:
    explicit Scene(std::string name = "Untitled", int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int buildIndex() const { return buildIndex_; }

    /// Creates an empty object under `parent` (or at the root).
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    /// Builds a copy of the template under `parent`; its local position is the template's own.
    GameObject& Instantiate(const Template& tmpl, Transform* parent = nullptr);

    /// Destroys the object (with its children) at the end of the frame, or after `delay`
    /// seconds of game time.
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(Component& component, float delay = 0);
    /// Destroys at once; only for code outside the frame loop (tests, scene teardown).
    void DestroyImmediate(GameObject& object);

    /// An active object by name, or by a path from a root ("Canvas/Panel/Title").
    [[nodiscard]] GameObject* Find(std::string_view nameOrPath) const;
    /// Like Find, but also returns inactive objects.
    [[nodiscard]] GameObject* FindIncludingInactive(std::string_view nameOrPath) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    [[nodiscard]] const std::vector<Transform*>& RootTransforms() const { return roots_; }
    [[nodiscard]] std::size_t ObjectCount() const { return objects_.size(); }

    /// Groups object creation so that Awake/OnEnable run once the group is complete.
    void BeginConstruction() { ++constructing_; }
    void EndConstruction();

    // Frame steps, called by the Engine in its fixed order.
    void SetClock(std::int64_t frame, double gameTime, double realTime);
    void RunStarts();
    void RunUpdates();
    void ResumeCoroutines() { coroutines_.ResumeDue(); }
    void RunLateUpdates();
    void ProcessDestroys();
    void BroadcastFocus(bool hasFocus);
    void BroadcastPause(bool paused);
    /// Destroys every object (OnDisable, OnDestroy); the scene is empty afterwards.
    void DestroyAll();

    [[nodiscard]] CoroutineScheduler& coroutines() { return coroutines_; }
    [[nodiscard]] double gameTime() const { return gameTime_; }

    /// The scene's instance of an engine area's state, created on first use.
    template <class T>
    T& Extension() {
        auto& slot = extensions_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;

    void Register(Component& c);
    template <void (Component::*Step)()>
    void RunPerFrame();
    void Activate(Component& c);
    void Deactivate(Component& c);
    void DestroyComponentNow(Component& c);
    void DestroyObjectNow(GameObject& g);
    void OnParentChanged(GameObject& g, bool wasRoot, bool isRoot);
    void SetRootSiblingIndex(Transform& t, int index);
    void ForEachComponent(bool includeInactive, const std::function<void(Component&)>& fn) const;
    GameObject* FindImpl(std::string_view nameOrPath, bool includeInactive) const;
    static GameObject* FindByName(Transform& t, std::string_view name, bool includeInactive);

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<const GameObject*, std::size_t> slotOf_;
    std::vector<Transform*> roots_;
    std::vector<Component*> behaviours_;  // creation order; null where destroyed
    std::unordered_map<const Component*, std::size_t> behaviourIndex_;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<Component>> startsRunning_;  // the list RunStarts is working through
    std::vector<Handle<Component>> pendingAwake_;
    struct TimedDestroy {
        Handle<GameObject> object;
        Handle<Component> component;
        double time;
    };
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    CoroutineScheduler coroutines_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneExtension>> extensions_;
    int constructing_ = 0;
    bool tearingDown_ = false;
    double gameTime_ = 0;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    ForEachComponent(includeInactive, [&found](Component& c) {
        if (!found) found = dynamic_cast<T*>(&c);
    });
    return found;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    ForEachComponent(includeInactive, [&out](Component& c) {
        if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
    });
    return out;
}

}  // namespace engine
