/*
 * Turns a press or drag into a value from 0 to 1 and shows it by re-anchoring the handle.
 * AlongTrack converts the pointer to a fraction of the track, OnDrag turns that into a value, and
 * Set snaps and stores it, redraws, then notifies. A press has to precede a drag, because it
 * records the grab offset that the drag subtracts.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/ui/CanvasSpace.h"
#include "engine/ui/RectTransform.h"

namespace engine {
void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

float Scrollbar::Snap(float v) const {
    v = Mathf::Clamp01(v);
    if (steps_ < 2) return v;
    float n = static_cast<float>(steps_ - 1);
    // With 5 steps, n is 4: 0.6 becomes 2.4, rounds to 2 and gives 0.5.
    return std::round(v * n) / n;
}

void Scrollbar::Set(float v, bool notify) {
    if (!std::isfinite(v)) {
        Log::Warning("Scrollbar \"" + gameObject().name + "\": ignored a non-finite value");
        return;
    }
    float s = Snap(v);
    bool changed = s != value_;
    value_ = s;
    // Done before the callback, so listeners find the handle already in place.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
    if (!std::isfinite(s)) {
        Log::Warning("Scrollbar \"" + gameObject().name + "\": ignored a non-finite size");
        return;
    }
    size_ = Mathf::Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
    steps_ = std::max(n, 0);
    // Moves the current value onto the new steps, which may notify.
    Set(value_, true);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    float start = value_ * (1 - size_);
    // Value 0.25 and size 0.2 give start 0.2; a reversed bar mirrors that to 0.6..0.8.
    float lo = IsReversed(direction) ? 1 - start - size_ : start;
    float hi = lo + size_;
    Vector2 amin = IsVertical(direction) ? Vector2{0, lo} : Vector2{lo, 0};
    Vector2 amax = IsVertical(direction) ? Vector2{1, hi} : Vector2{hi, 1};
    if (handle->anchorMin() != amin || handle->anchorMax() != amax) handle->SetAnchors(amin, amax);
}

RectTransform* Scrollbar::Track() const {
    if (RectTransform* h = handleRect.Get())
        if (RectTransform* p = h->parentRectTransform()) return p;
    return gameObject().GetComponent<RectTransform>();
}

bool Scrollbar::AlongTrack(const PointerEventData& e, float& out) const {
    RectTransform* track = Track();
    if (!track) return false;
    auto local = ScreenToLocalPoint(*track, e.position);
    if (!local) return false;
    Rect r = track->rect();
    float length = IsVertical(direction) ? r.height : r.width;
    if (length <= 0) return false;
    float f = IsVertical(direction) ? (local->y - r.y) / length : (local->x - r.x) / length;
    // Flipped here so callers work in value order, whatever the direction.
    out = IsReversed(direction) ? 1 - f : f;
    return true;
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    float f;
    if (!AlongTrack(e, f)) return;
    float start = value_ * (1 - size_);
    float centre = start + size_ / 2;
    if (f >= start && f <= start + size_) {
        // Keeps the handle from jumping to centre itself on the pointer.
        grabOffset_ = f - centre;
    } else {
        grabOffset_ = 0;
        OnDrag(e);
    }
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    float f;
    if (!AlongTrack(e, f)) return;
    float free = 1 - size_;
    if (free <= 0) return;  // the handle fills the track: nothing to scroll
    float start = f - grabOffset_ - size_ / 2;
    // Inverts start = value * (1 - size): with size 0.2, a start of 0.4 gives 0.5. Set clamps
    // overshoot.
    SetValue(start / free);
}

}  // namespace engine
