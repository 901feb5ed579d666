/*
 * Turns anchors, pivot, offset and size into the x and y of a Transform. Setters store a layout
 * value and push the result out at once: a moved pivot point rewrites this object alone, while a
 * change of size, anchors or pivot rewrites the subtree through ApplyLayout. A rect derives from
 * the parent's rect, so rect() climbs the parent chain, whereas the layout walk hands rects
 * downward. Parent, child and component lookups are cached in mutable members and checked again on
 * every call, so nobody has to report hierarchy changes.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycaster.h"

namespace engine {

// Setters call this before storing, because a NaN or infinity kept here would spread through the
// rect arithmetic to the descendants.
bool RectTransform::CheckFinite(Vector2 v, const char* what) const {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    Log::Warning(std::string("RectTransform of \"") + gameObject().name + "\": ignored a non-finite " + what);
    return false;
}

// Child rects are fractions of this rect, so a change of size or pivot has to reach the
// descendants too.
void RectTransform::AfterSizeChange() { ApplyLayout(); }

void RectTransform::SetAnchorMin(Vector2 v) {
    if (!CheckFinite(v, "anchorMin")) return;
    anchorMin_ = v;
    AfterSizeChange();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (!CheckFinite(v, "anchorMax")) return;
    anchorMax_ = v;
    AfterSizeChange();
}

// Both values are checked before either is stored, so a bad one leaves the old pair intact, and
// the subtree is laid out once instead of twice.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (!CheckFinite(min, "anchorMin") || !CheckFinite(max, "anchorMax")) return;
    anchorMin_ = min;
    anchorMax_ = max;
    AfterSizeChange();
}

void RectTransform::SetPivot(Vector2 v) {
    if (!CheckFinite(v, "pivot")) return;
    pivot_ = v;
    AfterSizeChange();  // children are placed relative to the pivot
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (!CheckFinite(v, "anchoredPosition")) return;
    anchoredPosition_ = v;
    ApplyLocal();  // children sit relative to this pivot, so they move with the Transform
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (!CheckFinite(v, "sizeDelta")) return;
    sizeDelta_ = v;
    AfterSizeChange();
}

// The size shrinks by the corner's movement d and the pivot point takes the (1 - pivot) share of
// it, which leaves offsetMax unchanged. With pivot 0.5, size 100 and position 0, moving offsetMin
// from -50 to -30 gives size 80 and position 10, so offsetMax stays 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    if (!CheckFinite(v, "offsetMin")) return;
    Vector2 d = v - offsetMin();
    sizeDelta_ -= d;
    anchoredPosition_ += Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
    AfterSizeChange();
}

// Mirror of SetOffsetMin: the size grows by d and the pivot point follows by the pivot share, so
// offsetMin keeps its value.
void RectTransform::SetOffsetMax(Vector2 v) {
    if (!CheckFinite(v, "offsetMax")) return;
    Vector2 d = v - offsetMax();
    sizeDelta_ += d;
    anchoredPosition_ += Vector2{d.x * pivot_.x, d.y * pivot_.y};
    AfterSizeChange();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    if (!std::isfinite(size)) {
        // Called for its warning; the result is known to be false.
        CheckFinite({size, size}, "size");
        return;
    }
    // The anchors already contribute their span of the parent, so sizeDelta holds the remainder: a
    // size of 300 between anchors 0 and 1 in a parent 400 wide stores -100.
    Rect p = parentRect();
    if (axis == RectAxis::Horizontal)
        sizeDelta_.x = size - (anchorMax_.x - anchorMin_.x) * p.width;
    else
        sizeDelta_.y = size - (anchorMax_.y - anchorMin_.y) * p.height;
    AfterSizeChange();
}

// With left 10, right 30 and pivot 0.5, sizeDelta.x is -40 and anchoredPosition.x is 10 - 20 =
// -10, which gives offsets of 10 and -30.
void RectTransform::StretchToParent(float left, float bottom, float right, float top) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {-(left + right), -(bottom + top)};
    // The pivot lies between the insets: offsetMin = (left, bottom), offsetMax = (-right, -top).
    anchoredPosition_ = {left + sizeDelta_.x * pivot_.x, bottom + sizeDelta_.y * pivot_.y};
    // The anchors are already stretched here, so a non-finite margin falls back to filling the
    // parent with no margins.
    if (!CheckFinite(sizeDelta_, "margin") || !CheckFinite(anchoredPosition_, "margin")) {
        sizeDelta_ = {};
        anchoredPosition_ = {};
    }
    AfterSizeChange();
}

RectTransform* FindRectTransform(const GameObject& object) {
    for (const auto& c : object.components()) {
        const Component& component = *c;
        // An exact type test is enough because RectTransform is final.
        if (typeid(component) == typeid(RectTransform)) return static_cast<RectTransform*>(c.get());
    }
    return nullptr;
}

RectTransform* RectTransform::parentRectTransform() const {
    const Transform* p = transform().parent();
    if (!p) return nullptr;
    // The raw parent pointer is compared, not followed. The handle must also still resolve, so a
    // removed RectTransform leads to a new lookup.
    if (p == cachedParent_)
        if (RectTransform* rt = cachedParentRect_.Get()) return rt;
    RectTransform* found = FindRectTransform(p->gameObject());
    cachedParent_ = p;
    cachedParentRect_ = found;
    return found;
}

// The returned reference points into the cache, and a later call that finds a change refills it.
// Do not hold it across changes to the hierarchy.
const std::vector<RectTransform::Child>& RectTransform::children() const {
    const auto& kids = transform().children();
    bool same = kids.size() == children_.size();
    for (std::size_t i = 0; same && i < kids.size(); ++i) {
        if (kids[i] != children_[i].transform) {
            same = false;
        } else if (children_[i].rect) {
            // The life token outlives the component, so this can be read even after the
            // RectTransform itself is gone.
            same = childLives_[i]->alive;
        } else {
            same = FindRectTransform(kids[i]->gameObject()) == nullptr;  // gained one since?
        }
    }
    if (same) return children_;
    children_.clear();
    childLives_.clear();
    for (Transform* k : kids) {
        RectTransform* rt = FindRectTransform(k->gameObject());
        children_.push_back({k, rt});
        childLives_.push_back(rt ? rt->LifeToken() : nullptr);
    }
    return children_;
}

// Compares the component list with the stored tokens by position, so adding, removing or
// reordering components triggers a new sort.
const UIComponents& RectTransform::uiComponents() const {
    const auto& list = gameObject().components();
    bool same = list.size() == snapshot_.size();
    for (std::size_t i = 0; same && i < list.size(); ++i) same = list[i]->LifeToken().get() == snapshot_[i].get();
    if (same) return uiComponents_;
    snapshot_.clear();
    // Resets the single pointers as well; the loop fills those when null, so the first component
    // of a kind wins.
    uiComponents_ = {};
    for (const auto& c : list) {
        snapshot_.push_back(c->LifeToken());
        Component* p = c.get();
        if (auto* g = dynamic_cast<Graphic*>(p)) uiComponents_.graphics.push_back(g);
        // A mesh graphic is also a Graphic and therefore appears in both lists.
        if (auto* mg = dynamic_cast<MeshGraphic*>(p)) uiComponents_.meshGraphics.push_back(mg);
        if (auto* t = dynamic_cast<Text*>(p); t && !uiComponents_.text) uiComponents_.text = t;
        if (auto* cv = dynamic_cast<Canvas*>(p)) uiComponents_.canvases.push_back(cv);
        if (auto* cg = dynamic_cast<CanvasGroup*>(p)) uiComponents_.groups.push_back(cg);
        if (auto* lg = dynamic_cast<LayoutGroup*>(p)) uiComponents_.layoutGroups.push_back(lg);
        if (auto* m = dynamic_cast<RectMask*>(p); m && !uiComponents_.mask) uiComponents_.mask = m;
        if (auto* e = dynamic_cast<LayoutElement*>(p); e && !uiComponents_.layoutElement) uiComponents_.layoutElement = e;
    }
    return uiComponents_;
}

Rect RectTransform::parentRect() const {
    const RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect{};
}

// Anchors 0.25 and 0.75 in a parent 200 wide span 100; a sizeDelta of -20 leaves a width of 80,
// and pivot 0.5 puts the left edge at -40.
Rect RectTransform::RectIn(const Rect& p) const {
    float w = (anchorMax_.x - anchorMin_.x) * p.width + sizeDelta_.x;
    float h = (anchorMax_.y - anchorMin_.y) * p.height + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

// The pivot fraction is applied between the two anchor points, not across the parent. Where the
// anchors coincide it drops out and anchoredPosition is measured from that point.
Vector2 RectTransform::PivotIn(const Rect& p) const {
    Vector2 a0{p.x + anchorMin_.x * p.width, p.y + anchorMin_.y * p.height};
    Vector2 a1{p.x + anchorMax_.x * p.width, p.y + anchorMax_.y * p.height};
    return Vector2{a0.x + (a1.x - a0.x) * pivot_.x, a0.y + (a1.y - a0.y) * pivot_.y} + anchoredPosition_;
}

Rect RectTransform::rect() const { return RectIn(parentRect()); }

Vector2 RectTransform::LocalPivotPosition() const { return PivotIn(parentRect()); }

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    const Matrix4x4& m = transform().localToWorldMatrix();
    for (auto& p : c) p = m.MultiplyPoint3x4(p);
    return c;
}

Vector3 RectTransform::WorldCenter() const {
    Vector2 c = rect().center();
    return transform().TransformPoint(Vector3{c.x, c.y, 0});
}

void RectTransform::ApplyLocalIn(const Rect& parent) {
    // A root canvas places its own object, so writing here would overwrite that placement.
    if (drivenByCanvas_) return;
    Vector2 p = PivotIn(parent);
    Transform& t = transform();
    Vector3 cur = t.localPosition();
    // An unchanged position is not written again, so repeated layout passes leave settled
    // Transforms alone.
    if (cur.x != p.x || cur.y != p.y) t.SetLocalPosition({p.x, p.y, cur.z});
}

void RectTransform::ApplyLocal() { ApplyLocalIn(parentRect()); }

// The walk continues even below an object driven by a canvas. It stops at a child without a
// RectTransform, so objects beneath such a child are not reached from here.
void RectTransform::ApplySubtreeIn(const Rect& parent) {
    ApplyLocalIn(parent);
    Rect mine = RectIn(parent);
    for (const Child& child : children())
        if (child.rect) child.rect->ApplySubtreeIn(mine);
}

void RectTransform::ApplyLayout() { ApplySubtreeIn(parentRect()); }

RectTransform& EnsureRectTransform(GameObject& object) {
    if (auto* rt = FindRectTransform(object)) return *rt;
    return object.AddComponent<RectTransform>();
}

GameObject& CreateUIObject(Scene& scene, std::string name, Transform* parent) {
    GameObject& g = scene.CreateGameObject(std::move(name), parent);
    // Places the object immediately, so its position is right before the first layout pass.
    g.AddComponent<RectTransform>().ApplyLocal();
    return g;
}

}  // namespace engine
