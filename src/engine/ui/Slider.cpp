/*
 * Keeps a value inside a range and maps it to and from a position on the track. Pointer input goes
 * through FollowPointer to a normalised value, then to Set, which clamps, stores, redraws and
 * notifies. Changes to the bounds or to whole-number mode pass the stored value through Set again,
 * so it keeps to the current rules.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/ui/CanvasSpace.h"
#include "engine/ui/RectTransform.h"

namespace engine {
void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v)) {
        Log::Warning("Slider \"" + gameObject().name + "\": ignored a non-finite minValue");
        return;
    }
    min_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) {
        Log::Warning("Slider \"" + gameObject().name + "\": ignored a non-finite maxValue");
        return;
    }
    max_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool v) {
    whole_ = v;
    Set(value_, true);
}

void Slider::SetDirection(SliderDirection d) {
    direction_ = d;
    UpdateVisuals();
}

float Slider::ClampValue(float v) const {
    // Ordered here because std::clamp needs lo <= hi, while min_ may be the larger bound.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (!whole_) return v;
    // Rounding alone could leave the range: in 0.5..3.7, a value of 3.7 rounds to 4 and is brought
    // back to 3.
    float first = std::ceil(lo), last = std::floor(hi);
    // For example 0.2..0.8, where first is 1 and last is 0.
    if (first > last) return lo;  // no integer in the range: the nearest the range allows
    return std::clamp(std::round(v), first, last);
}

void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) {
        Log::Warning("Slider \"" + gameObject().name + "\": ignored a non-finite value");
        return;
    }
    float c = ClampValue(v);
    bool changed = c != value_;
    value_ = c;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range has no meaningful fraction, so it counts as the start.
    if (min_ == max_) return 0;
    return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float n) {
    if (!std::isfinite(n)) {
        Log::Warning("Slider \"" + gameObject().name + "\": ignored a non-finite normalized value");
        return;
    }
    // Works for swapped bounds too: from 10 to 0, n = 0.25 gives 7.5.
    SetValue(Mathf::LerpUnclamped(min_, max_, Mathf::Clamp01(n)));
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    // Measured from the left or bottom, as anchors are, whichever way the value grows.
    float along = IsReversed(direction_) ? 1 - n : n;
    bool vertical = IsVertical(direction_);
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 amin{0, 0}, amax{1, 1};
        float& lo = vertical ? amin.y : amin.x;
        float& hi = vertical ? amax.y : amax.x;
        // The fill grows from the value's starting end: reversed with n = 0.25, it covers 0.75..1.
        if (IsReversed(direction_))
            lo = along;
        else
            hi = along;
        if (fill->anchorMin() != amin || fill->anchorMax() != amax) fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = handleRect.Get()) {
        // Both anchors share one point along the axis, so the track's length does not stretch the
        // handle.
        Vector2 amin = vertical ? Vector2{0, along} : Vector2{along, 0};
        Vector2 amax = vertical ? Vector2{1, along} : Vector2{along, 1};
        if (handle->anchorMin() != amin || handle->anchorMax() != amax) handle->SetAnchors(amin, amax);
    }
}

void Slider::FollowPointer(const PointerEventData& e) {
    // The track is the area the handle or fill moves in; the slider's own rect without them.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.Get()) track = h->parentRectTransform();
    if (!track)
        if (RectTransform* f = fillRect.Get()) track = f->parentRectTransform();
    if (!track) track = gameObject().GetComponent<RectTransform>();
    if (!track) return;
    auto local = ScreenToLocalPoint(*track, e.position);
    if (!local) return;
    Rect r = track->rect();
    bool vertical = IsVertical(direction_);
    float length = vertical ? r.height : r.width;
    // A collapsed track would cause a division by zero below.
    if (length <= 0) return;
    float n = vertical ? (local->y - r.y) / length : (local->x - r.x) / length;
    // Dragging past either end holds the value at that end.
    n = Mathf::Clamp01(n);
    SetNormalizedValue(IsReversed(direction_) ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FollowPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FollowPointer(e);
}

}  // namespace engine
