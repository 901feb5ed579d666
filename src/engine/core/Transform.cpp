/*
 * Maintains the transform tree and turns local values into world values on demand. Setters store a
 * local value and mark the subtree dirty; localToWorldMatrix later rebuilds just the matrices on
 * the path it needs. World setters convert into the parent's space and then go through the local
 * setters, so invalidation happens in one way. Parent and child links are raw pointers kept in
 * step on both sides, with the scene told whenever a transform is re-parented.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

void Transform::MarkDirty() {
    // Invariant: a dirty transform has only dirty descendants, so the walk stops early.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    dirty_ = false;  // force the walk: the subtree below may be clean
    MarkDirty();
}

void Transform::SetLocalEulerAngles(Vector3 degrees) {
    localEuler_ = degrees;
    dirty_ = false;
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    dirty_ = false;
    MarkDirty();
}

// Rebuilding asks the parent first, so a transform becomes clean only after its ancestors are.
// That upholds the rule MarkDirty relies on to stop early.
const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation(), localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation();
    // Multiplies rotations directly instead of reading them from the world matrix, where scale is
    // mixed in.
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation() * q;
    return q;
}

void Transform::SetRotation(const Quaternion& worldRotation) {
    Quaternion parentRot = parent_ ? parent_->rotation() : Quaternion::Identity();
    // Solves parent * local = world for local: under a parent turned 90 degrees about y, a world
    // turn of 120 about y gives a local 30.
    SetLocalRotation(parentRot.Inverse() * worldRotation);
}

void Transform::SetPosition(Vector3 worldPosition) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

// Unlinks only; the caller must still invalidate the matrix and inform the scene, as SetParent
// does.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;  // no cycles
    // World values must be read before the links change, since they are computed through the old
    // parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Scene& owner = scene();
    bool wasRoot = parent_ == nullptr;
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    owner.OnParentChanged(gameObject(), wasRoot, newParent == nullptr);
    dirty_ = false;
    MarkDirty();
    if (worldPositionStays) {
        SetRotation(worldRot);
        SetPosition(worldPos);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::One();
        // A world scale of 2 under a parent scale of 4 becomes 0.5. A zero parent axis can't be
        // divided out, so the world value is used as the local one.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    gameObject().UpdateActiveInHierarchy();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene().RootTransforms();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        scene().SetRootSiblingIndex(*this, index);
        return;
    }
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The range is taken after removal: with three children, index 2 clamps to the two left and
    // inserts at the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Empty parts are skipped, so "A//B" equals "A/B" and an empty path returns this transform. The
// first child with a matching name is taken, with no backtracking to a later namesake.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

}  // namespace engine
