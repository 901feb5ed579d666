#pragma once
// Conversions between screen points and the planes of UI objects, for hit tests and for
// controls that follow the pointer (sliders, scroll views).
//
// A screen point is turned into a line per root canvas: for an overlay (and a camera canvas
// without a camera) the line through (x, y) parallel to z, since world space there is screen
// pixels; otherwise the event camera's ray through the point. A UI object is hit where that
// line crosses the plane of its RectTransform (its local z = 0).

#include <optional>

#include "engine/core/Vector.h"

namespace engine {

class Canvas;
class RectTransform;
class Transform;

struct CanvasRay {
    Vector3 origin;
    Vector3 direction{0, 0, 1};  ///< unit length
    bool fromCamera = false;     ///< a camera ray: only points in front of its origin count
};

struct PlaneHit {
    Vector2 local;         ///< point in the object's local space (relative to its pivot)
    Vector3 world;         ///< the same point in world space
    float distance = 0;    ///< along a camera ray from its origin; 0 for screen-space lines
};

/// The line that tests `root` at a screen point; none for a world-space canvas without any
/// camera, or a camera whose ray is unusable.
std::optional<CanvasRay> ScreenRayFor(Canvas& root, Vector2 screenPoint);
/// Where the ray crosses the object's plane; none when it runs parallel to the plane, the
/// object is scaled flat, or (camera rays) the plane lies behind the ray's origin.
std::optional<PlaneHit> IntersectPlane(const Transform& transform, const CanvasRay& ray);
/// The point under `screenPoint` in the local space of `rt`, through its canvas.
std::optional<Vector2> ScreenToLocalPoint(const RectTransform& rt, Vector2 screenPoint);
/// The screen point where a world point of `root`'s UI appears; none behind the camera.
std::optional<Vector2> WorldToScreenPoint(Canvas& root, Vector3 world);
/// The screen point of the centre of `rt`'s rect; none outside any canvas or behind the camera.
std::optional<Vector2> ScreenCenterOf(const RectTransform& rt);

}  // namespace engine
