#pragma once
// A named object of a scene: a Transform, further components, a layer and an active flag.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

class GameObject final : public Object {
public:
    std::string name;
    int layer = 0;
    std::string tag;

    GameObject(Scene& scene, std::string objectName);
    ~GameObject() override;

    [[nodiscard]] Transform& transform() const { return *transform_; }
    [[nodiscard]] Scene& scene() const { return *scene_; }

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates the object; components below follow with OnEnable/OnDisable.
    void SetActive(bool value);

    /// Adds a component; Awake and OnEnable run at once when the object is active (or when
    /// the surrounding Instantiate/scene build has finished creating its objects).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    /// First component of type T (or derived from it), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Components of type T on this object and its descendants, depth-first in child order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(includeInactive, [&out](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        });
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    /// First component of type T on this object or an ancestor.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->ParentObject())
            if (T* c = g->GetComponent<T>()) return c;
        return nullptr;
    }
    [[nodiscard]] GameObject* ParentObject() const;

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy();
    template <class F>
    void CollectInChildren(bool includeInactive, F&& visit) const;
    void CollectInChildrenImpl(bool includeInactive, void (*visit)(void*, Component*), void* ctx) const;

    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dying_ = false;  // inside Scene::DestroyObjectNow; freed when it returns
};

template <class F>
void GameObject::CollectInChildren(bool includeInactive, F&& visit) const {
    CollectInChildrenImpl(
        includeInactive, [](void* ctx, Component* c) { (*static_cast<std::remove_reference_t<F>*>(ctx))(c); },
        &visit);
}

}  // namespace engine

// Most users of GameObject need the Transform too.
#include "engine/core/Transform.h"
