/*
 * Turns a camera's settings into matrices, point conversions and rays, and keeps a per-scene list
 * of cameras from which the drawing order and the main camera are chosen. The matrix, viewport and
 * ray code takes its numbers from one set of corrected lens values, so bad settings affect them
 * alike. Screen conversions are the viewport ones plus a mapping through the pixel rect, which
 * also supplies the lens aspect. A camera is found by the lookups between its Awake and its
 * OnDestroy.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"

namespace engine {
namespace detail {

/// The scene's cameras in the order they woke; inactive ones stay listed until destroyed.
struct CameraRegistry final : SceneExtension {
    // Raw pointers that own nothing: an entry is valid only because OnDestroy removes it before
    // the camera goes away.
    std::vector<Camera*> cameras;
};

}  // namespace detail

namespace {

std::string Who(const Camera& c) { return "camera \"" + c.gameObject().name + "\""; }

}  // namespace

void Camera::Awake() { scene().Extension<detail::CameraRegistry>().cameras.push_back(this); }

void Camera::OnDestroy() { std::erase(scene().Extension<detail::CameraRegistry>().cameras, this); }

FullScreenPass& Camera::AddPass(std::string shader) {
    passes.push_back(FullScreenPass{std::move(shader), {}, true});
    return passes.back();
}

// The pointer leads into the passes vector, so adding or removing passes can leave it dangling.
FullScreenPass* Camera::FindPass(std::string_view shader) {
    auto it = std::find_if(passes.begin(), passes.end(), [&](const FullScreenPass& p) { return p.shader == shader; });
    return it == passes.end() ? nullptr : &*it;
}

bool Camera::RemovePass(std::string_view shader) {
    auto it = std::find_if(passes.begin(), passes.end(), [&](const FullScreenPass& p) { return p.shader == shader; });
    if (it == passes.end()) return false;
    // Erasing moves the later passes down one place, so references to them taken earlier no longer
    // refer to the same pass.
    passes.erase(it);
    return true;
}

Vector2 Camera::targetSize() const {
    if (targetTexture)
        return {static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
    if (Engine::HasCurrent()) return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // The key holds no camera name, so the cameras share this one warning.
    Log::WarningOnce("camera-no-screen", Who(*this) + ": no engine is running and no pixel rect is set; using a 1x1 screen");
    return {1, 1};
}

Rect Camera::pixelRect() const {
    // The pinned rect is returned as given, without asking for the target size, so a pinned camera
    // needs no running engine.
    if (pixelRectOverride_) return *pixelRectOverride_;
    Vector2 t = targetSize();
    // With rect (0.5, 0, 0.5, 1) on a 1920x1080 target this gives x 960, y 0, width 960, height
    // 1080.
    return {rect.x * t.x, rect.y * t.y, rect.width * t.x, rect.height * t.y};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // NaN sizes fail the comparisons, and the finite check catches a quotient that overflows, so
    // callers can divide by the result.
    if (r.width > 0 && r.height > 0 && std::isfinite(r.width / r.height)) return r.width / r.height;
    Log::WarningOnce("camera-aspect-" + gameObject().name,
                     Who(*this) + ": pixel rect " + std::to_string(r.width) + "x" + std::to_string(r.height) +
                         " is empty; using aspect 1");
    return 1.0f;
}

Camera::Lens Camera::ResolveLens() const {
    Lens l{};
    l.perspective = projection == CameraProjection::Perspective;
    l.aspect = aspect();
    const std::string& name = gameObject().name;
    float fov = fieldOfView;
    // Written as a negated range test so that NaN also lands here: 200 becomes 179, NaN becomes
    // 60. An orthographic camera gets the same correction without a warning.
    if (!(fov >= 0.001f && fov <= 179.0f)) {
        float fixed = std::isfinite(fov) ? std::clamp(fov, 0.001f, 179.0f) : 60.0f;
        if (l.perspective)
            Log::WarningOnce("camera-fov-" + name, Who(*this) + ": field of view " + std::to_string(fov) +
                                                       " is outside 0.001..179 degrees; using " + std::to_string(fixed));
        fov = fixed;
    }
    l.fovDegrees = fov;
    l.tanHalfFov = std::tan(fov * Mathf::Deg2Rad * 0.5f);
    l.orthoSize = std::fabs(orthographicSize);
    if (!(l.orthoSize > 0) || !std::isfinite(l.orthoSize)) {
        if (!l.perspective)
            Log::WarningOnce("camera-size-" + name, Who(*this) + ": orthographic size " +
                                                        std::to_string(orthographicSize) + " is unusable; using 5");
        l.orthoSize = 5;
    }
    l.nearPlane = nearClipPlane;
    // An orthographic camera may clip behind itself; a perspective one cannot.
    if (!std::isfinite(l.nearPlane) || (l.perspective && !(l.nearPlane > 0))) {
        Log::WarningOnce("camera-near-" + name, Who(*this) + ": near clip plane " + std::to_string(nearClipPlane) +
                                                    " is unusable; using 0.01");
        l.nearPlane = 0.01f;
    }
    // Checked after the near plane because it is compared with the corrected value: a perspective
    // camera with near -1 and far 0.005 ends up with 0.01 and 1.01.
    l.farPlane = farClipPlane;
    if (!std::isfinite(l.farPlane) || !(l.farPlane > l.nearPlane)) {
        Log::WarningOnce("camera-far-" + name, Who(*this) + ": far clip plane " + std::to_string(farClipPlane) +
                                                   " must exceed the near plane; using near + 1");
        l.farPlane = l.nearPlane + 1;
    }
    return l;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::One());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The inverse of a rotation-translation: the transposed rotation and the rotated-back position.
    Matrix4x4 r = Matrix4x4::TRS({}, transform().rotation().Inverse(), Vector3::One());
    // A world point p must map to inverse rotation times (p - position), so the translation column
    // is the rotated position negated; the camera's own position then maps to zero.
    Vector3 t = r.MultiplyVector(transform().position());
    r.m[0][3] = -t.x;
    r.m[1][3] = -t.y;
    r.m[2][3] = -t.z;
    return r;
}

Matrix4x4 Camera::projectionMatrix() const {
    Lens l = ResolveLens();
    if (l.perspective) return Matrix4x4::Perspective(l.fovDegrees, l.aspect, l.nearPlane, l.farPlane);
    return Matrix4x4::Orthographic(l.orthoSize, l.aspect, l.nearPlane, l.farPlane);
}

Vector3 Camera::ViewToWorld(Vector3 view) const { return transform().position() + transform().rotation() * view; }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Lens l = ResolveLens();
    Vector3 v = transform().rotation().Inverse() * (world - transform().position());
    float halfH = l.orthoSize;
    if (l.perspective) {
        // Points in the camera's own plane have no projection; keep the sign, avoid dividing by 0.
        float z = std::fabs(v.z) > 1e-12f ? v.z : std::copysign(1e-12f, v.z);
        // Half the view height at the point's depth. It keeps the sign of z, which is what mirrors
        // points behind the camera.
        halfH = z * l.tanHalfFov;
    }
    // With a 90 degree field of view, aspect 2 and view point (5, 5, 10), halfH is 10, so x is 5 /
    // 20 = 0.25 and y is 0.5; the viewport point is (0.625, 0.75, 10).
    float ndcX = v.x / (halfH * l.aspect);
    float ndcY = v.y / halfH;
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    Lens l = ResolveLens();
    // Undoes WorldToViewportPoint for the same lens. In perspective the half height shrinks with
    // z, so at z = 0 each viewport point gives the camera's position.
    float halfH = l.perspective ? vp.z * l.tanHalfFov : l.orthoSize;
    Vector3 view{(vp.x * 2 - 1) * halfH * l.aspect, (vp.y * 2 - 1) * halfH, vp.z};
    return ViewToWorld(view);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 vp) const {
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    // An empty rect yields 0 instead of a division by zero.
    float x = r.width != 0 ? (s.x - r.x) / r.width : 0.0f;
    float y = r.height != 0 ? (s.y - r.y) / r.height : 0.0f;
    return {x, y, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 vp) const {
    Lens l = ResolveLens();
    Vector3 origin = ViewportToWorldPoint({vp.x, vp.y, l.nearPlane});
    // The perspective direction needs an origin away from the camera's position, which holds
    // because ResolveLens keeps the near plane above zero.
    Vector3 dir = l.perspective ? origin - transform().position() : transform().forward();
    return Ray(origin, dir);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

std::vector<Camera*> Camera::allCameras(Scene& scene) {
    std::vector<Camera*> out;
    allCameras(scene, out);
    return out;
}

void Camera::allCameras(Scene& scene, std::vector<Camera*>& out) {
    out.clear();
    // The registry also lists inactive and disabled cameras, so they are filtered out on each
    // call.
    for (Camera* c : scene.Extension<detail::CameraRegistry>().cameras)
        if (c->isActiveAndEnabled()) out.push_back(c);
    auto before = [](const Camera* a, const Camera* b) {
        // NaN counts as depth 0, since it compares false with everything and would break the
        // ordering the binary search below relies on.
        auto key = [](const Camera* c) { return std::isnan(c->depth) ? 0.0f : c->depth; };
        return key(a) < key(b);
    };
    // A stable insertion sort: a scene has few cameras, and it needs no buffer.
    for (auto it = out.begin(); it != out.end(); ++it) std::rotate(std::upper_bound(out.begin(), it, *it, before), it, it + 1);
}

// Walks the cameras in wake order and stops at the first usable tagged one; depth plays no part.
// The first usable camera is remembered as the fallback.
Camera* Camera::main(Scene& scene) {
    Camera* first = nullptr;
    for (Camera* c : scene.Extension<detail::CameraRegistry>().cameras) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().tag == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

Camera* Camera::main() { return Engine::HasCurrent() ? main(Engine::Current().activeScene()) : nullptr; }

}  // namespace engine
