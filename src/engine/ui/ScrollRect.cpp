/*
 * Scrolls a content rect inside a viewport by drag, wheel, inertia, scrollbar or code. Positions
 * are measured in the viewport's local space, and MoveContentBy converts a movement into the
 * content's anchoredPosition. Drag, wheel and the per-frame update move first, then clamp, then
 * call NotifyIfMoved, so listeners and scrollbars see the corrected position. LateUpdate also
 * derives the velocity from the content's movement during a drag and spends it as inertia
 * afterwards.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasSpace.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace engine {
namespace {

// Unscaled time keeps scrolling alive when game time is slowed. Without an engine the step is 0,
// which skips both velocity sampling and inertia.
float Delta() { return Engine::HasCurrent() ? Engine::Current().time().unscaledDeltaTime : 0.0f; }

// The content's pivot in viewport space.
Vector2 PivotInViewport(const RectTransform& content, const RectTransform& view) {
    return view.transform().InverseTransformPoint(content.transform().position()).xy();
}

}  // namespace

void ScrollRect::Awake() { EnsureRectTransform(gameObject()); }

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

// Takes the extremes of the four transformed corners, so scaled or rotated content yields its
// enclosing axis-aligned box.
Rect ScrollRect::ContentBoundsInViewport() const {
    RectTransform* c = content.Get();
    RectTransform* v = viewRect();
    if (!c || !v) return {};
    float xMin = INFINITY, yMin = INFINITY, xMax = -INFINITY, yMax = -INFINITY;
    for (const Vector3& corner : c->GetWorldCorners()) {
        Vector3 p = v->transform().InverseTransformPoint(corner);
        xMin = std::min(xMin, p.x), yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x), yMax = std::max(yMax, p.y);
    }
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

// Returns the movement that would bring the content back within its limits, zero when none is
// needed. For a view from 0 to 100, content from 20 to 320 gives -20 and content from -250 to 50
// gives +50. Disabled axes are left alone.
Vector2 ScrollRect::ClampOffset() const {
    RectTransform* v = viewRect();
    if (!content || !v || movementType == ScrollMovementType::Unrestricted) return {};
    Rect view = v->rect();
    Rect c = ContentBoundsInViewport();
    Vector2 offset;
    if (horizontal) {
        // Content that fits is pinned to the left edge, and in the vertical case below to the top.
        if (c.width <= view.width)
            offset.x = view.xMin() - c.xMin();
        else if (c.xMin() > view.xMin())
            offset.x = view.xMin() - c.xMin();
        else if (c.xMax() < view.xMax())
            offset.x = view.xMax() - c.xMax();
    }
    if (vertical) {
        if (c.height <= view.height)
            offset.y = view.yMax() - c.yMax();
        else if (c.yMin() > view.yMin())
            offset.y = view.yMin() - c.yMin();
        else if (c.yMax() < view.yMax())
            offset.y = view.yMax() - c.yMax();
    }
    return offset;
}

void ScrollRect::MoveContentBy(Vector2 d) {
    RectTransform* c = content.Get();
    RectTransform* v = viewRect();
    if (!c || !v || (d.x == 0 && d.y == 0)) return;
    // The same vector in the space the content's anchoredPosition lives in.
    Transform* parent = c->transform().parent();
    // Converting two points and subtracting them cancels translation while keeping rotation and
    // scale. If the content's parent is scaled by 2 within the viewport, a movement of 10 becomes
    // 5.
    Vector3 a = v->transform().TransformPoint({0, 0, 0});
    Vector3 b = v->transform().TransformPoint({d.x, d.y, 0});
    Vector2 local = parent ? (parent->InverseTransformPoint(b) - parent->InverseTransformPoint(a)).xy() : (b - a).xy();
    c->SetAnchoredPosition(c->anchoredPosition() + local);
}

void ScrollRect::ClampNow() {
    Vector2 off = ClampOffset();
    // A correction means an edge was reached, so coasting stops on that axis while the other one
    // keeps its speed.
    if (off.x != 0) velocity_.x = 0;
    if (off.y != 0) velocity_.y = 0;
    MoveContentBy(off);
}

// 0 is the left or bottom end and 1 the right or top. With a view 100 wide starting at 0, content
// 300 wide starting at -50 gives 50 / 200 = 0.25. An axis whose content fits reports 0, which also
// avoids dividing by zero.
Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* v = viewRect();
    if (!content || !v) return {};
    Rect view = v->rect();
    Rect c = ContentBoundsInViewport();
    Vector2 n;
    if (c.width > view.width) n.x = (view.xMin() - c.xMin()) / (c.width - view.width);
    if (c.height > view.height) n.y = (view.yMin() - c.yMin()) / (c.height - view.height);
    return n;
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    RectTransform* v = viewRect();
    if (!content || !v || !std::isfinite(x)) return;
    Rect view = v->rect();
    Rect c = ContentBoundsInViewport();
    if (c.width <= view.width) return;
    // Inverse of normalizedPosition: 0.25 with 200 units of overflow puts the content's left edge
    // 50 left of the view's.
    float wanted = view.xMin() - Mathf::Clamp01(x) * (c.width - view.width);
    MoveContentBy({wanted - c.xMin(), 0});
    NotifyIfMoved();
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    RectTransform* v = viewRect();
    if (!content || !v || !std::isfinite(y)) return;
    Rect view = v->rect();
    Rect c = ContentBoundsInViewport();
    if (c.height <= view.height) return;
    float wanted = view.yMin() - Mathf::Clamp01(y) * (c.height - view.height);
    MoveContentBy({0, wanted - c.yMin()});
    NotifyIfMoved();
}

// The axes are applied one after the other, so a change in both can invoke onValueChanged twice,
// first with the old y.
void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetHorizontalNormalizedPosition(p.x);
    SetVerticalNormalizedPosition(p.y);
}

void ScrollRect::NotifyIfMoved() {
    Vector2 n = normalizedPosition();
    // Done before the early return, because a resized content changes the handle size even when
    // the position stays equal.
    SyncScrollbars();
    if (n == lastNormalized_) return;
    // Stored before invoking, so a listener that scrolls again is compared with the current
    // position.
    lastNormalized_ = n;
    onValueChanged.Invoke(n);
}

// The handle size is the visible fraction, such as 100 / 400 = 0.25, capped at 1. Values are set
// without notification, since the bars' listeners would otherwise scroll the content again.
void ScrollRect::SyncScrollbars() {
    RectTransform* v = viewRect();
    if (!content || !v) return;
    Rect view = v->rect();
    Rect c = ContentBoundsInViewport();
    Vector2 n = normalizedPosition();
    if (Scrollbar* h = horizontalBar_.Get()) {
        h->SetSize(c.width > 0 ? std::min(1.0f, view.width / c.width) : 1.0f);
        h->SetValueWithoutNotify(n.x);
    }
    if (Scrollbar* b = verticalBar_.Get()) {
        b->SetSize(c.height > 0 ? std::min(1.0f, view.height / c.height) : 1.0f);
        b->SetValueWithoutNotify(n.y);
    }
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
    horizontalBar_ = bar;
    if (bar) bar->onValueChanged.AddListener(*this, [this](float x) { SetHorizontalNormalizedPosition(x); });
    SyncScrollbars();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    verticalBar_ = bar;
    if (bar) bar->onValueChanged.AddListener(*this, [this](float y) { SetVerticalNormalizedPosition(y); });
    SyncScrollbars();
}

// Pressing on coasting content stops it, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = viewRect();
    RectTransform* c = content.Get();
    // The first pointer keeps the drag; a second one is ignored until it ends.
    if (!v || !c || dragging_) return;
    // From the press point: the movement inside the drag threshold is not lost.
    auto local = ScreenToLocalPoint(*v, e.pressPosition);
    if (!local) return;
    dragging_ = true;
    dragPointer_ = e.pointerId;
    pointerStart_ = *local;
    // Despite its name, this holds a point in viewport space, like pointerStart_.
    contentStartWorld_ = PivotInViewport(*c, *v);
    velocity_ = {};
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* v = viewRect();
    RectTransform* c = content.Get();
    if (!dragging_ || e.pointerId != dragPointer_ || !v || !c) return;
    auto local = ScreenToLocalPoint(*v, e.position);
    if (!local) return;
    // The target is computed from the start of the drag, not from the last event, so errors do not
    // add up. After overshooting a clamped edge by 30, the pointer must come back 30 before the
    // content follows.
    Vector2 target = contentStartWorld_ + (*local - pointerStart_);
    Vector2 now = PivotInViewport(*c, *v);
    Vector2 d = target - now;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    MoveContentBy(d);
    ClampNow();
    NotifyIfMoved();
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.pointerId == dragPointer_) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    Vector2 d = e.scrollDelta;
    // Wheel up shows what is above: the content moves down.
    Vector2 move{horizontal ? -d.x * scrollSensitivity : 0, vertical ? -d.y * scrollSensitivity : 0};
    if (!vertical && horizontal && d.x == 0) move.x = -d.y * scrollSensitivity;  // a plain wheel scrolls sideways
    MoveContentBy(move);
    ClampNow();
    NotifyIfMoved();
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
    // Without this, the first drag frame after enabling again would measure velocity from an
    // outdated position.
    havePrevious_ = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* v = viewRect();
    RectTransform* c = content.Get();
    if (!v || !c) return;
    float dt = Delta();
    Vector2 pos = PivotInViewport(*c, *v);
    if (dragging_) {
        if (havePrevious_ && dt > 0) {
            Vector2 instant = (pos - previousContent_) / dt;
            // Blends towards the latest speed to smooth out jitter: a frame of 0.02 s moves the
            // velocity 20% of the way, and frames of 0.1 s or longer replace it.
            velocity_ = Vector2::Lerp(velocity_, instant, std::min(dt * 10, 1.0f));
        }
    } else if (inertia && dt > 0 && velocity_ != Vector2{}) {
        // decelerationRate is the share of speed left after one second, so the power makes the
        // decay independent of frame rate: at 0.25, half remains after 0.5 s.
        velocity_ = velocity_ * std::pow(Mathf::Clamp01(decelerationRate), dt);
        // Exponential decay never reaches zero by itself, so speeds below 1 unit per second are
        // cut off.
        if (velocity_.Magnitude() < 1) velocity_ = {};
        Vector2 step = velocity_ * dt;
        if (!horizontal) step.x = 0;
        if (!vertical) step.y = 0;
        MoveContentBy(step);
        ClampNow();
    } else if (!inertia) {
        velocity_ = {};
    }
    if (!dragging_) ClampNow();  // content resized or moved from code
    // Measured after clamping, so the next sample covers the movement made between two updates,
    // including that of OnDrag.
    previousContent_ = PivotInViewport(*c, *v);
    havePrevious_ = true;
    NotifyIfMoved();
}

}  // namespace engine
