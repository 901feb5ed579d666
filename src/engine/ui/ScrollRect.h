#pragma once
// A scroll view: a content rect moved inside a viewport rect by dragging, the mouse wheel,
// inertia after a flick, or linked scrollbars.
//
// Bounds: with MovementType::Clamped the content never leaves the viewport on a scrolling
// axis when it is larger than it, and sits at the viewport's top (vertical) or left
// (horizontal) edge when it is smaller. Positions are normalised per axis: 0 shows the left /
// bottom end, 1 the right / top end. Inertia runs on unscaled time, so a paused game still
// scrolls its menus. The viewport should carry a RectMask so that content outside it can
// neither be seen nor hit.
//
// Buttons inside the content keep working: a tap clicks them, and a drag that starts on one
// scrolls instead (the event system releases the button when the drag begins).

#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/render/Rect.h"
#include "engine/ui/PointerEvents.h"
#include "engine/core/Component.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;
class Scrollbar;

enum class ScrollMovementType { Unrestricted, Clamped };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    /// The moving rect; normally a child of the viewport.
    Handle<RectTransform> content;
    /// The visible area; this object's own rect when not set.
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    ScrollMovementType movementType = ScrollMovementType::Clamped;
    bool inertia = true;
    /// Fraction of the velocity kept after one second of free movement (0..1).
    float decelerationRate = 0.135f;
    /// Canvas units moved per unit of mouse-wheel movement.
    float scrollSensitivity = 20;
    UIEvent<Vector2> onValueChanged;

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    /// Links a scrollbar both ways (its size and value follow the view; moving it scrolls).
    void SetHorizontalScrollbar(Scrollbar* bar);
    void SetVerticalScrollbar(Scrollbar* bar);

    [[nodiscard]] Vector2 normalizedPosition() const;
    /// Scrolls to a position (each axis clamped to 0..1); axes whose content fits stay put.
    void SetNormalizedPosition(Vector2 p);
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    /// Movement of the content in viewport units per second (while dragging, and the
    /// inertia after it).
    [[nodiscard]] Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    [[nodiscard]] bool isDragging() const { return dragging_; }

    /// The content's rect in the viewport's local space.
    [[nodiscard]] Rect ContentBoundsInViewport() const;
    [[nodiscard]] RectTransform* viewRect() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    /// Moves the content by a vector given in viewport space.
    void MoveContentBy(Vector2 viewportDelta);
    /// The movement (viewport space) that brings the content back into its bounds.
    [[nodiscard]] Vector2 ClampOffset() const;
    void ClampNow();
    void NotifyIfMoved();
    void SyncScrollbars();

    bool dragging_ = false;
    int dragPointer_ = 0;
    Vector2 pointerStart_;       // viewport space
    Vector2 contentStartWorld_;  // content pivot in viewport space at the drag start
    Vector2 velocity_;
    Vector2 previousContent_;
    bool havePrevious_ = false;
    Vector2 lastNormalized_{-1, -1};
    Handle<Scrollbar> horizontalBar_, verticalBar_;
};

}  // namespace engine
