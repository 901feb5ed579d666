#pragma once
// Hit-testing of the UI on its own: world colliders, sprites and meshes never take part, so
// scene objects never hide the UI from the pointer.
//
// UIRaycastAll(scene, point) lists every graphic under a screen point, topmost first. A
// graphic counts when it is active and enabled, has raycastTarget, lies below an enabled
// canvas (a disabled canvas hides its subtree), every enclosing CanvasGroup blocks raycasts,
// the point lies inside its rect and inside the rect of every enclosing RectMask, and its
// IsRaycastLocationValid accepts the point.
//
// Order, topmost first (deterministic, no ties):
//   1. overlay canvases (and camera canvases without a camera) above camera and world ones;
//   2. between camera/world canvases: the event camera drawn later (higher depth) first;
//   3. higher sorting layer, then higher sorting order of the sorting canvas;
//   4. between different sorting canvases still equal: camera/world ones nearer along the
//      ray first, then the canvas later in the hierarchy;
//   5. within one sorting canvas: higher depth (drawn later: later siblings, children above
//      their parents);
//   6. on one object: the later graphic component.
//
// A root canvas that carries an active and enabled BaseRaycaster is hit-tested by it instead
// of the built-in walk; its hits take their place in the same order (by their depth within
// the canvas, and the rules above between canvases).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Scene;

class Canvas;

std::vector<RaycastResult> UIRaycastAll(Scene& scene, Vector2 screenPoint);

/// The built-in hits of one root canvas at a screen point, in visiting order (not sorted),
/// each with its draw depth within its sorting canvas. The building block of raycasters.
std::vector<RaycastResult> UIRaycastCanvas(Canvas& root, Vector2 screenPoint);

/// A canvas's own hit-tester (see the top of this file). Raycast appends the hits of its
/// canvas under the pointer to `results`.
class BaseRaycaster : public Component {
public:
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
};

/// Limits hits of everything below it to its own rect (scroll-view viewports). Drawing code
/// clips to the same rect.
class RectMask final : public Component {};

}  // namespace engine
