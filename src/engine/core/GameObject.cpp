#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string objectName) : name(std::move(objectName)), scene_(&scene) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    scene_->Register(c);
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transform_->parent();
    return p ? &p->gameObject() : nullptr;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
    Transform* parent = transform_->parent();
    bool now = activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Copy: a hook may add components to this object.
    std::vector<Component*> list;
    list.reserve(components_.size());
    for (auto& c : components_) list.push_back(c.get());
    for (Component* c : list) {
        if (!c->receivesCallbacks_ || !c->IsAlive()) continue;
        if (now) {
            scene_->Activate(*c);
        } else {
            scene_->Deactivate(*c);
            scene_->coroutines().StopAll(c);
        }
    }
    std::vector<Transform*> kids = transform_->children();
    for (Transform* child : kids) child->gameObject().UpdateActiveInHierarchy();
}

void GameObject::CollectInChildrenImpl(bool includeInactive, void (*visit)(void*, Component*), void* ctx) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) visit(ctx, c.get());
    for (Transform* child : transform_->children())
        child->gameObject().CollectInChildrenImpl(includeInactive, visit, ctx);
}

}  // namespace engine
