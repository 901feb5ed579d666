#pragma once
// What the UI event system tells controls, and the interfaces through which it tells them.
//
// A component receives an event by implementing the matching handler interface. The event
// system delivers each event to the first object, starting at the hit object and walking up
// its parents, that has an active and enabled component implementing the interface; every
// such component on that object gets the call. Game components can implement these as well.

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {

class Component;
class GameObject;
class Graphic;
class Canvas;

/// The pointer id of the mouse (touches use their finger ids, which are >= 0).
inline constexpr int kMousePointerId = -1;

/// One graphic under a screen point.
struct RaycastResult {
    Handle<GameObject> gameObject;  ///< the object of the hit graphic
    Handle<Graphic> graphic;
    Handle<Canvas> canvas;          ///< the canvas the graphic sorts in (root or overriding nested)
    Handle<Canvas> rootCanvas;
    /// Draw position within its sorting canvas: 0 is drawn first; higher is on top.
    int depth = 0;
    int sortingLayer = 0;  ///< of `canvas`
    int sortingOrder = 0;  ///< of `canvas`
    Vector2 screenPosition;
    Vector3 worldPosition;
    Vector2 localPosition;  ///< in the graphic's RectTransform, relative to its pivot
    /// Along the event camera's ray from its origin; 0 for overlay canvases.
    float distance = 0;
    /// Position in the list RaycastAll returned (0 is the topmost).
    int index = 0;
    /// The raycaster component that found the hit; none for the built-in walk.
    Handle<Component> module;
    /// The display the canvas is shown on.
    int displayIndex = 0;
    /// The graphic's facing, towards the viewer (its backward direction).
    Vector3 worldNormal{0, 0, -1};

    [[nodiscard]] bool isValid() const { return static_cast<bool>(gameObject); }
};

struct PointerEventData {
    int pointerId = kMousePointerId;
    Vector2 position;       ///< screen pixels, now
    int displayIndex = 0;   ///< the display the pointer is on
    Vector2 delta;          ///< movement since the last event of this pointer
    Vector2 pressPosition;  ///< where the press began
    double pressTime = 0;   ///< unscaled time of the press
    /// Topmost hit under the pointer when the press began, and now: at the press, at the
    /// release and at every move of a pointer that may drag.
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    /// The object that took the press (pointer down / up), the object actually hit at the
    /// press, the object that will get the click, and the object being dragged.
    Handle<GameObject> pointerPress;
    Handle<GameObject> rawPointerPress;
    Handle<GameObject> pointerClick;
    Handle<GameObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    /// Handlers of IInitializePotentialDragHandler may turn this off to drag at once.
    bool useDragThreshold = true;
    /// Presses of the same object in quick succession (a double tap gives 2 on the second).
    int clickCount = 0;
    double clickTime = 0;
    Vector2 scrollDelta;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
/// Pointer went down and up on the same object (and no drag of another object took over).
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
/// At the press, on the object that would be dragged.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
/// Mouse wheel over the object.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
/// The object became the selected one (a press on it, or SetSelectedGameObject).
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};
/// Every frame, on the selected object, after the pointers were handled.
class IUpdateSelectedHandler {
public:
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected() = 0;
};

}  // namespace engine
