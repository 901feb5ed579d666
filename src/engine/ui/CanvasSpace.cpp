#include "engine/ui/CanvasSpace.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

float Determinant3(const Matrix4x4& m) {
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
           m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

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
    if (r.direction.SqrMagnitude() < 0.5f) return std::nullopt;
    return CanvasRay{r.origin, r.direction, true};
}

std::optional<PlaneHit> IntersectPlane(const Transform& t, const CanvasRay& ray) {
    const Matrix4x4& m = t.localToWorldMatrix();
    if (std::fabs(Determinant3(m)) < 1e-20f) return std::nullopt;
    Matrix4x4 inv = m.Inverse();
    Vector3 lo = inv.MultiplyPoint3x4(ray.origin);
    Vector3 ld = inv.MultiplyVector(ray.direction);
    if (std::fabs(ld.z) < 1e-12f) return std::nullopt;
    float k = -lo.z / ld.z;  // the same parameter along the world ray: the map is affine
    if (ray.fromCamera && k < 0) return std::nullopt;
    Vector3 local = lo + ld * k;
    return PlaneHit{{local.x, local.y}, ray.origin + ray.direction * k, ray.fromCamera ? k : 0.0f};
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
