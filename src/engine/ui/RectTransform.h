#pragma once
// Rectangle layout of a UI object within its parent's rectangle.
//
// How it works with the Transform: the RectTransform owns the x and y of its object's
// Transform local position. Whenever a layout value changes it computes where its pivot lies
// in the parent's rectangle and writes that point into Transform::localPosition (z is left as
// the user set it). Rotation and scale stay the Transform's own, so world corners, hit tests
// and drawing all go through the ordinary Transform matrices. Do not set the Transform's local
// x/y of a UI object by hand: the next layout pass puts it back.
//
// Geometry (all in the parent's local units, y up):
//   parent rect P      the parent RectTransform's rect(); a zero rect at the parent's origin
//                      when the parent has none
//   anchor points      A0 = P.min + anchorMin * P.size,  A1 = P.min + anchorMax * P.size
//   size               (A1 - A0) + sizeDelta
//   pivot position     A0 + (A1 - A0) * pivot + anchoredPosition   (written to the Transform)
//   rect()             the rectangle relative to its own pivot: (-pivot * size, size)
//
// Setters apply at once to this object and its descendants, so reading corners right after
// a change is exact. Changes that come from outside (screen resize, re-parenting, layout
// groups) are applied by the canvas layout pass (Canvas::ForceUpdateCanvases), which the UI
// event system runs every frame.

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/render/Rect.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutElement;
class LayoutGroup;
class MeshGraphic;
class RectMask;
class Scene;
class Text;

enum class RectAxis { Horizontal, Vertical };

/// The UI components of one object by kind, in component order (enabled or not).
struct UIComponents {
    std::vector<Graphic*> graphics;
    std::vector<Canvas*> canvases;
    std::vector<CanvasGroup*> groups;
    std::vector<LayoutGroup*> layoutGroups;
    std::vector<MeshGraphic*> meshGraphics;
    RectMask* mask = nullptr;
    LayoutElement* layoutElement = nullptr;
    Text* text = nullptr;
};

class RectTransform final : public Component {
public:
    RectTransform() : Component(false) {}

    [[nodiscard]] Vector2 anchorMin() const { return anchorMin_; }
    [[nodiscard]] Vector2 anchorMax() const { return anchorMax_; }
    [[nodiscard]] Vector2 pivot() const { return pivot_; }
    [[nodiscard]] Vector2 anchoredPosition() const { return anchoredPosition_; }
    [[nodiscard]] Vector2 sizeDelta() const { return sizeDelta_; }
    /// Lower-left corner relative to the lower-left anchor point.
    [[nodiscard]] Vector2 offsetMin() const { return anchoredPosition_ - Vector2{sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y}; }
    /// Upper-right corner relative to the upper-right anchor point.
    [[nodiscard]] Vector2 offsetMax() const {
        return anchoredPosition_ + Vector2{sizeDelta_.x * (1 - pivot_.x), sizeDelta_.y * (1 - pivot_.y)};
    }

    // Each setter ignores non-finite values with a warning naming the object.
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    /// Moves the lower-left corner, keeping the upper-right one.
    void SetOffsetMin(Vector2 v);
    /// Moves the upper-right corner, keeping the lower-left one.
    void SetOffsetMax(Vector2 v);
    /// Sets the size along one axis whatever the anchors are, keeping the pivot's position.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    /// Anchors stretched to the whole parent with the given margins (left, bottom, right, top).
    void StretchToParent(float left = 0, float bottom = 0, float right = 0, float top = 0);

    /// The rectangle in this object's local space, relative to its pivot.
    [[nodiscard]] Rect rect() const;
    /// The parent's rectangle in the parent's local space (see the header comment).
    [[nodiscard]] Rect parentRect() const;
    /// Where the pivot lies in the parent's local space: the Transform's local x and y.
    [[nodiscard]] Vector2 LocalPivotPosition() const;
    /// Corners in local space: bottom-left, top-left, top-right, bottom-right.
    [[nodiscard]] std::array<Vector3, 4> GetLocalCorners() const;
    /// Corners in world space, same order. For a screen-space overlay canvas world space is
    /// screen pixels.
    [[nodiscard]] std::array<Vector3, 4> GetWorldCorners() const;
    /// Centre of the rectangle in world space.
    [[nodiscard]] Vector3 WorldCenter() const;

    /// The RectTransform of the parent object, if it has one.
    [[nodiscard]] RectTransform* parentRectTransform() const;

    /// Writes this object's Transform from its layout, then does the same for the subtree.
    void ApplyLayout();
    /// Writes only this object's Transform.
    void ApplyLocal();

    /// A child Transform with its RectTransform (null when the child has none).
    struct Child {
        Transform* transform;
        RectTransform* rect;
    };
    /// The children in sibling order with their RectTransforms; checked against the
    /// Transform's child list on every call and rebuilt when it changed.
    [[nodiscard]] const std::vector<Child>& children() const;

    /// The object's UI components by kind. Sorted out again only when the object's component
    /// list changed, so the per-frame walks (layout, hit tests) make no type tests.
    [[nodiscard]] const UIComponents& uiComponents() const;

    /// rect() and the pivot position for a given parent rect (the layout walk passes the
    /// parent's rect down instead of recomputing it for every child).
    [[nodiscard]] Rect RectIn(const Rect& parent) const;
    [[nodiscard]] Vector2 PivotIn(const Rect& parent) const;
    /// ApplyLocal with the parent's rect known.
    void ApplyLocalIn(const Rect& parent);

private:
    friend class Canvas;
    friend class LayoutGroup;
    bool CheckFinite(Vector2 v, const char* what) const;
    void AfterSizeChange();
    void ApplySubtreeIn(const Rect& parent);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
    bool drivenByCanvas_ = false;  // a root canvas places this object itself

    // Parent lookup cache: valid while the Transform's parent is `cachedParent_` and the
    // RectTransform found there is alive. A parent without one is looked up every time.
    mutable const Transform* cachedParent_ = nullptr;
    mutable Handle<RectTransform> cachedParentRect_;
    // The component list uiComponents_ was sorted from, by life token: holding the tokens
    // keeps them unique, so a new component at a freed address is still noticed.
    mutable std::vector<std::shared_ptr<detail::Life>> snapshot_;
    mutable UIComponents uiComponents_;
    // Children cache; the life tokens of their RectTransforms (null for none) reveal removed ones.
    mutable std::vector<Child> children_;
    mutable std::vector<std::shared_ptr<detail::Life>> childLives_;
};

/// The object's RectTransform or nullptr; cheaper than GetComponent (an exact type test).
RectTransform* FindRectTransform(const GameObject& object);

/// The object's RectTransform, added first when it has none.
RectTransform& EnsureRectTransform(GameObject& object);
/// Creates an object with a RectTransform under `parent` (or at the root).
GameObject& CreateUIObject(Scene& scene, std::string name, Transform* parent = nullptr);

}  // namespace engine
