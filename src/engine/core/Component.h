#pragma once
// Behaviour attached to a GameObject. The scene calls the life-cycle hooks:
//   Awake      once, when the component is created on an object active in the hierarchy
//              (or when its object first becomes active);
//   OnEnable   each time it becomes active and enabled;
//   Start      once, at the start of the first frame after it became active and enabled;
//   Update / LateUpdate   every frame while active and enabled;
//   OnDisable  each time it stops being active and enabled (also before destruction);
//   OnDestroy  once, when it or its object is destroyed;
//   OnApplicationFocus / OnApplicationPause   when the app loses or gains focus / is suspended.
// Timed sequences started with StartCoroutine run until they finish, are stopped, or the
// component is disabled by deactivating its object or destroyed.

#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

class Component : public Object {
public:
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    [[nodiscard]] GameObject& gameObject() const { return *gameObject_; }
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] Scene& scene() const;

    [[nodiscard]] bool enabled() const { return enabled_; }
    /// Enables or disables the component; OnEnable/OnDisable follow when the object is active.
    void SetEnabled(bool value);
    [[nodiscard]] bool isActiveAndEnabled() const;

    /// Starts a timed sequence owned by this component; it runs to its first suspension now.
    CoroutineId StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

protected:
    Component() = default;
    /// Components that never take part in the life-cycle (the Transform) pass false.
    explicit Component(bool receivesCallbacks) : receivesCallbacks_(receivesCallbacks) {}

private:
    friend class GameObject;
    friend class Scene;

    GameObject* gameObject_ = nullptr;
    bool receivesCallbacks_ = true;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableNotified_ = false;  // OnEnable sent without a matching OnDisable yet
    bool destroyed_ = false;       // OnDestroy has run
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
