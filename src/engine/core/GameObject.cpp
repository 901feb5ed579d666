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
    // Index loops, not iterators: a hook may add components or children. No copies, so that
    // re-activating pooled objects allocates nothing.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->receivesCallbacks_ || !c->IsAlive()) continue;
        if (now) {
            scene_->Activate(*c);
        } else {
            scene_->Deactivate(*c);
            scene_->coroutines().StopAll(c);
        }
        // The hook toggled the object again; that nested pass has brought every component
        // and child to the final state, so going on would undo it.
        if (activeInHierarchy_ != now) return;
    }
    for (std::size_t i = 0; i < transform_->children().size(); ++i)
        transform_->children()[i]->gameObject().UpdateActiveInHierarchy();
}

void GameObject::CollectInChildrenImpl(bool includeInactive, void (*visit)(void*, Component*), void* ctx) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) visit(ctx, c.get());
    for (Transform* child : transform_->children())
        child->gameObject().CollectInChildrenImpl(includeInactive, visit, ctx);
}

}  // namespace engine
