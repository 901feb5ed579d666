#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Angle in degrees (0..360) of `d` measured from `start`, turning clockwise or anticlockwise.
float SweepAngle(Vector2 d, Vector2 start, bool clockwise) {
    float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    float s = std::atan2(start.y, start.x) * Mathf::Rad2Deg;
    float delta = clockwise ? s - a : a - s;
    return Mathf::WrapDegrees(delta);
}

// Opposite borders may not overlap: a pair wider than `extent` shrinks in proportion.
void FitPair(float& lo, float& hi, float extent) {
    lo = std::isfinite(lo) ? std::max(0.0f, lo) : 0.0f;
    hi = std::isfinite(hi) ? std::max(0.0f, hi) : 0.0f;
    extent = std::max(0.0f, extent);
    if (lo + hi > extent) {
        const float k = extent / (lo + hi);
        lo *= k;
        hi *= k;
    }
}

}  // namespace

Vector4 FitBorder(Vector4 border, Vector2 size) {
    FitPair(border.x, border.z, size.x);
    FitPair(border.y, border.w, size.y);
    return border;
}

void Image::SetFillAmount(float amount) {
    if (!std::isfinite(amount)) {
        Log::Warning("Image \"" + gameObject().name + "\": ignored a non-finite fillAmount");
        return;
    }
    fillAmount_ = Mathf::Clamp01(amount);
}

bool Image::IsPointFilled(Vector2 uv) const {
    if (type != ImageType::Filled) return true;
    if (fillAmount_ >= 1) return true;
    if (fillAmount_ <= 0) return false;
    float f = fillAmount_;
    switch (fillMethod) {
        case FillMethod::Horizontal: return fillOrigin == 1 ? uv.x >= 1 - f : uv.x <= f;
        case FillMethod::Vertical: return fillOrigin == 1 ? uv.y >= 1 - f : uv.y <= f;
        case FillMethod::Radial90: {
            // Turns around a corner through the quarter that lies inside the rect.
            static constexpr Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            int o = std::clamp(fillOrigin, 0, 3);
            Vector2 c = corners[o];
            Vector2 d = uv - c;
            // Clockwise from the corner's counter-clockwise edge: for BottomLeft, from +y to +x.
            static constexpr Vector2 cwStart[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
            static constexpr Vector2 ccwStart[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
            if (d.x == 0 && d.y == 0) return true;
            float a = SweepAngle(d, fillClockwise ? cwStart[o] : ccwStart[o], fillClockwise);
            return a <= 90 * f || a >= 359.999f;  // the second test absorbs rounding on the start edge
        }
        case FillMethod::Radial180: {
            // Turns around the centre of the origin edge, through the half inside the rect.
            static constexpr Vector2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static constexpr Vector2 cwStart[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
            static constexpr Vector2 ccwStart[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
            int o = std::clamp(fillOrigin, 0, 3);
            Vector2 d = uv - centres[o];
            // Stretch the half along its edge so the sweep is even across it.
            if (o == 0 || o == 2)
                d.x *= 2;
            else
                d.y *= 2;
            if (d.x == 0 && d.y == 0) return true;
            float a = SweepAngle(d, fillClockwise ? cwStart[o] : ccwStart[o], fillClockwise);
            return a <= 180 * f || a >= 359.999f;
        }
        case FillMethod::Radial360: {
            // Starts at the middle of the origin edge and turns around the rect's centre.
            static constexpr Vector2 starts[4] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
            int o = std::clamp(fillOrigin, 0, 3);
            Vector2 d = uv - Vector2{0.5f, 0.5f};
            if (d.x == 0 && d.y == 0) return true;
            return SweepAngle(d, starts[o], fillClockwise) <= 360 * f;
        }
    }
    return true;
}

Rect Image::FilledRect() const {
    Rect r = rectTransform().rect();
    if (type != ImageType::Filled) return r;
    float f = fillAmount_;
    if (fillMethod == FillMethod::Horizontal) {
        float w = r.width * f;
        return fillOrigin == 1 ? Rect{r.xMax() - w, r.y, w, r.height} : Rect{r.x, r.y, w, r.height};
    }
    if (fillMethod == FillMethod::Vertical) {
        float h = r.height * f;
        return fillOrigin == 1 ? Rect{r.x, r.yMax() - h, r.width, h} : Rect{r.x, r.y, r.width, h};
    }
    return r;
}

float Image::pixelsPerUnit() const {
    if (!sprite) return 1.0f;
    const float spritePpu = sprite->pixelsPerUnit > 0 && std::isfinite(sprite->pixelsPerUnit) ? sprite->pixelsPerUnit : 100.0f;
    Canvas* c = canvas();
    const float reference = c ? c->referencePixelsPerUnit() : 100.0f;
    return reference / spritePpu;
}

Vector4 Image::slicedBorder() const {
    if (!sprite) return {};
    // The pixel border is first kept inside the sprite (a hand-built sprite skips Create's checks).
    const Vector4 px = FitBorder(sprite->border, sprite->rect.size());
    const float k = pixelsPerUnit();
    return FitBorder({px.x * k, px.y * k, px.z * k, px.w * k}, rectTransform().rect().size());
}

void Image::SetNativeSize() {
    if (!sprite) return;
    RectTransform& rt = rectTransform();
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta(sprite->rect.size());
}

bool Image::IsRaycastLocationValid(Vector2 local) const {
    if (alphaHitTestMinimumThreshold <= 0 || !sprite || !sprite->texture || !sprite->texture->hasPixels()) return true;
    Rect r = rectTransform().rect();
    if (r.width <= 0 || r.height <= 0) return false;
    float u = (local.x - r.x) / r.width, v = (local.y - r.y) / r.height;
    const Rect& area = sprite->rect;
    int px = static_cast<int>(std::floor(area.x + Mathf::Clamp01(u) * area.width));
    int py = static_cast<int>(std::floor(area.y + Mathf::Clamp01(v) * area.height));
    px = std::min(px, static_cast<int>(std::ceil(area.xMax())) - 1);
    py = std::min(py, static_cast<int>(std::ceil(area.yMax())) - 1);
    return sprite->texture->GetPixel(px, py).a >= alphaHitTestMinimumThreshold;
}

}  // namespace engine
