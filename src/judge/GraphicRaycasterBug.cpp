/*
 * Hit-tests one canvas for the pointer by refining the hits of UIRaycastCanvas, which consults no
 * raycaster and so does not call back into this one. Raycast gives up when the event belongs to
 * another display or lies outside the view, has Raycast2 filter the hits and sort them by depth,
 * then checks facing and distance and appends the survivors to the caller's list.
 */
#include "judge/GraphicRaycasterBug.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

using engine::Vector2;
using engine::Vector3;

// Looks the canvas up on first use and again whenever the cached reference is empty.
engine::Canvas* GraphicRaycasterBug::canvas2() {
    if (!m_Canvas2) m_Canvas2 = GetComponent<engine::Canvas>();
    return m_Canvas2.Get();
}

engine::Camera* GraphicRaycasterBug::eventCamera() {
    engine::Canvas* c = canvas2();
    return c ? c->eventCamera() : nullptr;
}

void GraphicRaycasterBug::Raycast(const engine::PointerEventData& eventData,
                                  std::vector<engine::RaycastResult>& resultAppendList) {
    engine::Canvas* canvas = canvas2();
    if (!canvas) return;
    const Vector2 eventPosition = eventData.position;
    std::vector<engine::RaycastResult> found = engine::UIRaycastCanvas(*canvas, eventPosition);
    if (found.empty()) return;

    engine::Camera* cam = eventCamera();
    const bool overlay = canvas->effectiveRenderMode() == engine::RenderMode::ScreenSpaceOverlay;
    const int displayIndex = overlay || !cam ? canvas->targetDisplay : cam->targetDisplay;

    // The pointer as the platform reports it relative to its display; (0, 0) on display 0
    // means the platform cannot tell, and the event position counts as on display 0.
    const Vector3 relative{eventPosition.x, eventPosition.y, static_cast<float>(eventData.displayIndex)};
    // An event on display 1 is dropped for a canvas on display 0, even at (0, 0), because the
    // display number is part of the comparison.
    if (relative != Vector3{} && static_cast<int>(relative.z) != displayIndex) return;
    const Vector2 pos{relative.x, relative.y};

    Vector2 viewport;
    if (!cam) {
        const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
        if (w <= 0 || h <= 0) return;
        viewport = {pos.x / w, pos.y / h};
    } else {
        viewport = cam->ScreenToViewportPoint(Vector3(pos)).xy();
    }
    // Both edges count as inside. Without a camera on a screen 1920 wide, x = 960 gives 0.5 and
    // passes, while x = 1930 gives about 1.005 and is dropped.
    if (viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1) return;

    engine::Ray ray;
    if (cam) ray = cam->ScreenPointToRay(pos);
    // Nothing of the scene lowers the limit: no blocking test, whatever blockingObjects says.
    const float hitDistance = std::numeric_limits<float>::max();

    m_RaycastResults2.clear();
    Raycast2(*canvas, cam, pos, found, m_RaycastResults2);

    for (engine::RaycastResult& hit : m_RaycastResults2) {
        engine::GameObject* go = hit.gameObject.Get();
        if (!go) continue;
        const engine::Transform& t = go->transform();
        const Vector3 forward = t.forward();
        if (ignoreReversedGraphics) {
            if (!cam) {
                if (Vector3::Dot(forward, Vector3::Forward()) <= 0) continue;
            } else {
                const Vector3 camForward = cam->transform().forward();
                // Measured from the near plane, not the camera itself. With the camera at the
                // origin looking along (0, 0, 1), a near plane at 0.5 and a graphic at (0, 0, 10),
                // the product is 9.5 when both face the same way and -9.5 when the graphic is
                // turned round.
                const Vector3 toGraphic = t.position() - cam->transform().position() - camForward * cam->nearClipPlane;
                if (Vector3::Dot(toGraphic, forward) < 0) continue;
            }
        }
        float distance = 0;
        Vector3 world = hit.worldPosition;
        if (cam && !overlay) {
            const float along = Vector3::Dot(forward, ray.direction);
            if (along == 0) continue;
            // Meets the ray with the graphic's plane; the test above keeps a parallel ray from
            // dividing by zero. For a plane at z = 10 facing (0, 0, 1), a ray from the origin
            // along (0, 0.6, 0.8) gives 10 / 0.8 = 12.5.
            distance = Vector3::Dot(forward, t.position() - ray.origin) / along;
            if (distance < 0 || !(distance < hitDistance)) continue;
            world = ray.origin + ray.direction * distance;
        }
        engine::RaycastResult r = hit;
        r.module = this;
        r.distance = distance;
        r.screenPosition = pos;
        r.displayIndex = displayIndex;
        r.index = static_cast<int>(resultAppendList.size());
        r.worldPosition = world;
        r.worldNormal = forward * -1.0f;
        resultAppendList.push_back(std::move(r));
    }
}

void GraphicRaycasterBug::Raycast2(engine::Canvas& /*canvas*/, engine::Camera* eventCamera, Vector2 /*pointerPosition*/,
                                   const std::vector<engine::RaycastResult>& foundGraphics,
                                   std::vector<engine::RaycastResult>& results) {
    // The rectangle (with the pointer seen through the camera) and the graphic's own hit test
    // were applied when `foundGraphics` was gathered.
    for (const engine::RaycastResult& hit : foundGraphics) {
        engine::Graphic* g = hit.graphic.Get();
        if (!g || !g->raycastTarget || hit.depth == -1) continue;
        // Uses the depth of the object's position, not of the point under the pointer.
        if (eventCamera && eventCamera->WorldToScreenPoint(g->transform().position()).z > eventCamera->farClipPlane)
            continue;
        s_SortedGraphics2.push_back(hit);
    }
    // Stable, because nested sorting canvases number their graphics from 0 as well, and hits of
    // equal depth then keep the order of the walk.
    std::stable_sort(s_SortedGraphics2.begin(), s_SortedGraphics2.end(),
                     [](const engine::RaycastResult& a, const engine::RaycastResult& b) { return a.depth > b.depth; });
    results.insert(results.end(), s_SortedGraphics2.begin(), s_SortedGraphics2.end());
    // The list outlives the call, so leftovers would turn up in the next result.
    s_SortedGraphics2.clear();
}

// The instance is built on the first call and shared by later ones.
ReflectionMethodsCache2& ReflectionMethodsCache2::Singleton() {
    static ReflectionMethodsCache2 instance;
    return instance;
}
