#pragma once
// Position, rotation and scale of a GameObject within its parent.
//
// Rotation is held as Euler angles in degrees, applied z, then x, then y, exactly as set (so a
// tween may turn an object by 720 degrees). World values are computed through the parents;
// the world matrix is cached and invalidated for the whole subtree whenever a local value or
// the parent changes.

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace engine {

class Transform final : public Component {
public:
    Transform() : Component(false) {}

    // Local values.
    [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    [[nodiscard]] Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 degrees);
    [[nodiscard]] Quaternion localRotation() const { return Quaternion::Euler(localEuler_); }
    void SetLocalRotation(const Quaternion& q) { SetLocalEulerAngles(q.EulerAngles()); }
    [[nodiscard]] Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    // World values.
    [[nodiscard]] Vector3 position() const { return localToWorldMatrix().GetPosition(); }
    void SetPosition(Vector3 worldPosition);
    [[nodiscard]] Quaternion rotation() const;
    void SetRotation(const Quaternion& worldRotation);
    [[nodiscard]] Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    /// Product of the scales up the hierarchy (exact without rotated non-uniform parents).
    [[nodiscard]] Vector3 lossyScale() const;

    [[nodiscard]] const Matrix4x4& localToWorldMatrix() const;
    [[nodiscard]] Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    [[nodiscard]] Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint3x4(local); }
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 world) const {
        return worldToLocalMatrix().MultiplyPoint3x4(world);
    }
    [[nodiscard]] Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    [[nodiscard]] Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }
    [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::Forward(); }
    [[nodiscard]] Vector3 up() const { return rotation() * Vector3::Up(); }
    [[nodiscard]] Vector3 right() const { return rotation() * Vector3::Right(); }

    /// Adds Euler angles to the local rotation (rotation about the object's own axes).
    void Rotate(Vector3 degrees) { SetLocalEulerAngles(localEuler_ + degrees); }
    void Translate(Vector3 delta) { SetLocalPosition(localPosition_ + delta); }

    // Hierarchy.
    [[nodiscard]] Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] Transform* GetChild(int index) const;
    [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// Finds a descendant by a path of child names ("Panel/Title"), active or not.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const Transform& other) const;
    [[nodiscard]] Transform& root();

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void DetachFromParent();

    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4x4 world_;
    mutable bool dirty_ = true;
};

}  // namespace engine
