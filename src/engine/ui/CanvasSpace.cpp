/*
 * Turns a screen point into a line, crosses it with the plane of a UI object, and maps world
 * points back to the screen. ScreenToLocalPoint chains the canvas lookup, ScreenRayFor and
 * IntersectPlane; ScreenCenterOf goes the other way through WorldToScreenPoint. A step without an
 * answer returns an empty optional, which these callers pass on.
 */
#include "engine/ui/CanvasSpace.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

float Dot(Vector3 a, Vector3 b) { return Vector3::Dot(a, b); }

}  // namespace

std::optional<CanvasRay> ScreenRayFor(Canvas& root, Vector2 p) {
    if (root.effectiveRenderMode() == RenderMode::ScreenSpaceOverlay) return CanvasRay{{p.x, p.y, 0}, {0, 0, 1}, false};
    Camera* cam = root.eventCamera();
    if (!cam) {
        if (root.effectiveRenderMode() == RenderMode::ScreenSpaceCamera) return CanvasRay{{p.x, p.y, 0}, {0, 0, 1}, false};
        Log::WarningOnce("CanvasSpace.noCamera." + root.gameObject().name,
                         "world-space canvas \"" + root.gameObject().name +
                             "\" has no event camera and no main camera exists: it cannot be hit");
        return std::nullopt;
    }
    Ray r = cam->ScreenPointToRay(p);
    // A unit direction has squared length 1, so a value this low means there is no usable ray.
    if (r.direction.SqrMagnitude() < 0.5f) return std::nullopt;
    return CanvasRay{r.origin, r.direction, true};
}

std::optional<PlaneHit> IntersectPlane(const Transform& t, const CanvasRay& ray) {
    // Solve u * X + v * Y - k * d = o - T for the plane's local point (u, v) and the ray
    // parameter k, with X, Y the matrix's first two columns and T its translation (Cramer).
    const Matrix4x4& m = t.localToWorldMatrix();
    Vector3 cx{m.m[0][0], m.m[1][0], m.m[2][0]};
    Vector3 cy{m.m[0][1], m.m[1][1], m.m[2][1]};
    Vector3 e = -ray.direction;
    Vector3 b = ray.origin - Vector3{m.m[0][3], m.m[1][3], m.m[2][3]};
    Vector3 cyXe = Vector3::Cross(cy, e);
    float det = Dot(cx, cyXe);
    // Relative test: parallel to the plane, or the plane scaled flat.
    float scale = std::sqrt(cx.SqrMagnitude() * cy.SqrMagnitude());
    // The determinant shrinks with the object's scale, and so does the limit: at scale 0.01 a
    // head-on ray gives 1e-4 against 1e-11. The negated comparison also rejects NaN.
    if (!(std::fabs(det) > 1e-7f * scale) || scale == 0) return std::nullopt;
    float u = Dot(b, cyXe) / det;
    float v = Dot(cx, Vector3::Cross(b, e)) / det;
    float k = Dot(cx, Vector3::Cross(cy, b)) / det;
    // A screen-space line runs both ways, so a negative k is still a hit there.
    if (ray.fromCamera && k < 0) return std::nullopt;
    // Example: an overlay object at (100, 50) with scale 2 is hit by screen point (140, 70) at
    // local (20, 10).
    return PlaneHit{{u, v}, ray.origin + ray.direction * k, ray.fromCamera ? k : 0.0f};
}

std::optional<Vector2> ScreenToLocalPoint(const RectTransform& rt, Vector2 screenPoint) {
    Canvas* c = FindCanvas(rt.gameObject());
    if (!c) return std::nullopt;
    auto ray = ScreenRayFor(c->rootCanvas(), screenPoint);
    if (!ray) return std::nullopt;
    auto hit = IntersectPlane(rt.transform(), *ray);
    if (!hit) return std::nullopt;
    return hit->local;
}

std::optional<Vector2> WorldToScreenPoint(Canvas& root, Vector3 world) {
    Camera* cam = root.eventCamera();
    if (!cam) {
        if (root.effectiveRenderMode() == RenderMode::WorldSpace) return std::nullopt;
        // World space is screen pixels here, so x and y are already the answer.
        return world.xy();
    }
    Vector3 s = cam->WorldToScreenPoint(world);
    if (s.z <= 0) return std::nullopt;
    return s.xy();
}

std::optional<Vector2> ScreenCenterOf(const RectTransform& rt) {
    Canvas* c = FindCanvas(rt.gameObject());
    if (!c) return std::nullopt;
    return WorldToScreenPoint(c->rootCanvas(), rt.WorldCenter());
}

}  // namespace engine
