#include "engine/ui/RectTransform.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

bool RectTransform::CheckFinite(Vector2 v, const char* what) const {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    Log::Warning(std::string("RectTransform of \"") + gameObject().name + "\": ignored a non-finite " + what);
    return false;
}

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

void RectTransform::SetOffsetMin(Vector2 v) {
    if (!CheckFinite(v, "offsetMin")) return;
    Vector2 d = v - offsetMin();
    sizeDelta_ -= d;
    anchoredPosition_ += Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
    AfterSizeChange();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    if (!CheckFinite(v, "offsetMax")) return;
    Vector2 d = v - offsetMax();
    sizeDelta_ += d;
    anchoredPosition_ += Vector2{d.x * pivot_.x, d.y * pivot_.y};
    AfterSizeChange();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    if (!std::isfinite(size)) {
        CheckFinite({size, size}, "size");
        return;
    }
    Rect p = parentRect();
    if (axis == RectAxis::Horizontal)
        sizeDelta_.x = size - (anchorMax_.x - anchorMin_.x) * p.width;
    else
        sizeDelta_.y = size - (anchorMax_.y - anchorMin_.y) * p.height;
    AfterSizeChange();
}

void RectTransform::StretchToParent(float left, float bottom, float right, float top) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {-(left + right), -(bottom + top)};
    // The pivot lies between the insets: offsetMin = (left, bottom), offsetMax = (-right, -top).
    anchoredPosition_ = {left + sizeDelta_.x * pivot_.x, bottom + sizeDelta_.y * pivot_.y};
    if (!CheckFinite(sizeDelta_, "margin") || !CheckFinite(anchoredPosition_, "margin")) {
        sizeDelta_ = {};
        anchoredPosition_ = {};
    }
    AfterSizeChange();
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
    const RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
    Rect p = parentRect();
    float w = (anchorMax_.x - anchorMin_.x) * p.width + sizeDelta_.x;
    float h = (anchorMax_.y - anchorMin_.y) * p.height + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

Vector2 RectTransform::LocalPivotPosition() const {
    Rect p = parentRect();
    Vector2 a0{p.x + anchorMin_.x * p.width, p.y + anchorMin_.y * p.height};
    Vector2 a1{p.x + anchorMax_.x * p.width, p.y + anchorMax_.y * p.height};
    return Vector2{a0.x + (a1.x - a0.x) * pivot_.x, a0.y + (a1.y - a0.y) * pivot_.y} + anchoredPosition_;
}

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

void RectTransform::ApplyLocal() {
    if (drivenByCanvas_) return;
    Vector2 p = LocalPivotPosition();
    Transform& t = transform();
    Vector3 cur = t.localPosition();
    if (cur.x != p.x || cur.y != p.y) t.SetLocalPosition({p.x, p.y, cur.z});
}

void RectTransform::ApplyLayout() {
    ApplyLocal();
    for (Transform* child : transform().children())
        if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->ApplyLayout();
}

RectTransform& EnsureRectTransform(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return object.AddComponent<RectTransform>();
}

GameObject& CreateUIObject(Scene& scene, std::string name, Transform* parent) {
    GameObject& g = scene.CreateGameObject(std::move(name), parent);
    g.AddComponent<RectTransform>().ApplyLocal();
    return g;
}

}  // namespace engine
