/*
 * Supplies a graphic's RectTransform and canvas, the colour to draw it with, and a rect whose
 * edges lie on whole screen pixels. Colour and canvas are looked up through the ancestors on each
 * call, so changes to groups or canvases above take effect without notification.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() { EnsureRectTransform(gameObject()); }

RectTransform& Graphic::rectTransform() const { return EnsureRectTransform(gameObject()); }

Canvas* Graphic::canvas() const { return FindCanvas(gameObject()); }

Color Graphic::EffectiveColor() const {
    Color c{color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
    c.a *= ResolveCanvasGroups(gameObject()).alpha;
    return c;
}

Rect Graphic::GetPixelAdjustedRect() const {
    const Rect r = rectTransform().rect();
    Canvas* c = canvas();
    if (!c) return r;
    Canvas& root = c->rootCanvas();
    const bool inScreenPixels = root.renderMode == RenderMode::ScreenSpaceOverlay ||
                                (root.renderMode == RenderMode::ScreenSpaceCamera && !root.eventCamera());
    if (!inScreenPixels) return r;
    // Snapping per axis needs local x and y to map onto screen x and y alone.
    const Matrix4x4& m = transform().localToWorldMatrix();
    constexpr float kTiny = 1e-6f;
    // Rotated or skewed axes would mix x and y, and a near-zero scale would break the divisions
    // below, so both keep the plain rect.
    if (std::fabs(m.m[0][1]) > kTiny || std::fabs(m.m[1][0]) > kTiny || std::fabs(m.m[0][0]) < kTiny ||
        std::fabs(m.m[1][1]) < kTiny)
        return r;
    // Goes to screen pixels, rounds, and comes back. Example: scale 2, offset 10.3 and x = 5 give
    // 20.3, rounded to 20, which is local 4.85.
    auto snapX = [&](float x) { return (std::round(m.m[0][0] * x + m.m[0][3]) - m.m[0][3]) / m.m[0][0]; };
    auto snapY = [&](float y) { return (std::round(m.m[1][1] * y + m.m[1][3]) - m.m[1][3]) / m.m[1][1]; };
    const float x0 = snapX(r.xMin()), x1 = snapX(r.xMax()), y0 = snapY(r.yMin()), y1 = snapY(r.yMax());
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return r;
    // A rect thinner than a pixel can end up with zero width or height when both edges round to
    // the same pixel.
    return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

bool Graphic::IsRaycastLocationValid(Vector2) const { return true; }

}  // namespace engine
