/*
 * Finds the canvases that govern an object and lays out the UI trees below them. Enabled canvases
 * join a per-scene registry in OnEnable and leave it in OnDisable; ForceUpdateCanvases sorts that
 * list by hierarchy and runs UpdateLayout on the roots. A root places its own rectangle first,
 * unless it is in world space, then the walk goes down the tree handing each node its parent's
 * rectangle. Scale, pixel rectangle and event camera come from the root, so a nested canvas
 * answers with the root's values.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The enabled canvases of a scene, kept by the canvases themselves so that finding them never
// walks every component of the scene.
struct CanvasRegistry final : SceneExtension {
    // Entries whose handle no longer resolves are skipped by the passes and pruned at the next
    // enable or disable.
    std::vector<Handle<Canvas>> canvases;
    std::vector<Canvas*> pass;  // the layout pass's list, kept so the pass allocates nothing
    // Set while ForceUpdateCanvases iterates `pass`, so that a nested call does not clear the
    // vector under that loop.
    bool inPass = false;
};

int Depth(const Transform* t) {
    int d = 0;
    for (; t->parent(); t = t->parent()) ++d;
    return d;
}

Vector2 ScreenSize() {
    if (!Engine::HasCurrent()) {
        Log::WarningOnce("Canvas.noEngine", "Canvas layout without a running engine: the screen counts as empty");
        return {};
    }
    Backend& b = Engine::Current().backend();
    return {static_cast<float>(b.screenWidth()), static_cast<float>(b.screenHeight())};
}

bool SameVector(Vector3 a, Vector3 b) { return a == b; }

}  // namespace

bool HierarchyBefore(const GameObject& a, const GameObject& b) {
    // The order of the sibling-index paths from the roots, an ancestor (a prefix) first,
    // found without building the paths: climb to a common depth, then to a common parent.
    const Transform* x = &a.transform();
    const Transform* y = &b.transform();
    const int depthA = Depth(x), depthB = Depth(y);
    for (int d = depthA; d > depthB; --d) x = x->parent();
    for (int d = depthB; d > depthA; --d) y = y->parent();
    // One object is the other's ancestor, or both are the same; equal depths then give false, the
    // strict ordering std::sort needs.
    if (x == y) return depthA < depthB;
    // Example: for paths 0/2 and 0/1/5, the second has climbed to 0/1, the parents match and 2 < 1
    // gives false. Separate roots share a null parent, so their sibling indices decide.
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    return x->GetSiblingIndex() < y->GetSiblingIndex();
}

namespace {

/// The canvases on one object, without building a list (these walks run every frame).
template <class F>
void ForEachCanvasOn(const GameObject& g, F&& visit) {
    for (const auto& component : g.components())
        if (auto* c = dynamic_cast<Canvas*>(component.get())) visit(c);
}

}  // namespace

// The nearest enabled canvas, starting with the object itself. Disabled ones are passed over, and
// the first in component order wins on a shared object.
Canvas* FindCanvas(const GameObject& object) {
    for (const GameObject* g = &object; g; g = g->ParentObject()) {
        Canvas* found = nullptr;
        ForEachCanvasOn(*g, [&](Canvas* c) {
            if (!found && c->isActiveAndEnabled()) found = c;
        });
        if (found) return found;
    }
    return nullptr;
}

void Canvas::Awake() { EnsureRectTransform(gameObject()); }

void Canvas::OnEnable() {
    auto& list = scene().Extension<CanvasRegistry>().canvases;
    std::erase_if(list, [](const Handle<Canvas>& h) { return !h; });
    list.emplace_back(this);
}

void Canvas::OnDisable() {
    auto& list = scene().Extension<CanvasRegistry>().canvases;
    std::erase_if(list, [this](const Handle<Canvas>& h) { return !h || h.Get() == this; });
    if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->drivenByCanvas_ = false;
}

// Looks only at ancestors: a disabled canvas can still be a root, and a disabled ancestor does not
// make this one nested.
bool Canvas::isRootCanvas() const {
    bool root = true;
    for (const GameObject* g = gameObject().ParentObject(); g && root; g = g->ParentObject())
        ForEachCanvasOn(*g, [&](Canvas* c) { root = root && !c->isActiveAndEnabled(); });
    return root;
}

// There is no early exit: each enabled canvas further up replaces the last, so the outermost wins.
// With none above, the canvas is its own root, even when disabled.
Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    for (const GameObject* g = gameObject().ParentObject(); g; g = g->ParentObject())
        ForEachCanvasOn(*g, [&](Canvas* c) {
            if (c->isActiveAndEnabled()) root = c;
        });
    return *root;
}

RenderMode Canvas::effectiveRenderMode() { return rootCanvas().renderMode; }

Canvas& Canvas::sortingCanvas() {
    for (GameObject* g = &gameObject(); g; g = g->ParentObject()) {
        Canvas* found = nullptr;
        ForEachCanvasOn(*g, [&](Canvas* c) {
            if (!found && c->isActiveAndEnabled() && (c->overrideSorting || c->isRootCanvas())) found = c;
        });
        if (found) return *found;
    }
    // Reached only when no canvas from here up is enabled; rootCanvas then returns this one.
    return rootCanvas();
}

Camera* Canvas::eventCamera() {
    Canvas& root = rootCanvas();
    Camera* cam = root.worldCamera.Get();
    if (cam && !cam->isActiveAndEnabled()) cam = nullptr;
    switch (root.renderMode) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        // May be null; pixelRect then uses the whole screen and PlaceRoot places the canvas as an
        // overlay.
        case RenderMode::ScreenSpaceCamera: return cam;
        case RenderMode::WorldSpace: return cam ? cam : Camera::main(root.scene());
    }
    return nullptr;
}

Rect Canvas::pixelRect() {
    Canvas& root = rootCanvas();
    if (root.renderMode == RenderMode::ScreenSpaceCamera)
        if (Camera* cam = root.eventCamera()) return cam->pixelRect();
    Vector2 s = ScreenSize();
    return {0, 0, s.x, s.y};
}

float Canvas::effectiveScaleFactor() {
    Canvas& root = rootCanvas();
    if (root.renderMode == RenderMode::WorldSpace) return 1.0f;
    if (auto* scaler = root.GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled())
        return scaler->ComputeScaleFactor(root.pixelRect().size());
    // PlaceRoot divides by this value, so zero, negative and non-finite factors become 1.
    return std::isfinite(root.scaleFactor) && root.scaleFactor > 0 ? root.scaleFactor : 1.0f;
}

float Canvas::referencePixelsPerUnit() {
    Canvas& root = rootCanvas();
    if (auto* scaler = root.GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) {
        const float r = scaler->referencePixelsPerUnit;
        if (std::isfinite(r) && r > 0) return r;
        Log::WarningOnce("scaler-refppu", "CanvasScaler: referencePixelsPerUnit must be > 0; using 100");
    }
    return 100.0f;
}

RectTransform& Canvas::rectTransform() const { return EnsureRectTransform(gameObject()); }


void Canvas::PlaceRoot() {
    RectTransform& rt = rectTransform();
    if (renderMode == RenderMode::WorldSpace) {
        rt.drivenByCanvas_ = false;
        return;
    }
    Rect px = pixelRect();
    float s = effectiveScaleFactor();
    rt.drivenByCanvas_ = true;
    rt.anchorMin_ = rt.anchorMax_ = Vector2{0, 0};
    rt.anchoredPosition_ = {};
    // At s = 2, 1920 x 1080 pixels become 960 x 540 canvas units; the transform scale set below
    // multiplies them back.
    rt.sizeDelta_ = px.size() / s;

    // Overlay: world space below the canvas is screen pixels (pivot at its screen point, no
    // rotation, one canvas unit = s pixels). Camera: the same rectangle on a plane facing the
    // camera, where one pixel spans `perPixel` world units.
    Vector3 pos{px.x + rt.pivot_.x * px.width, px.y + rt.pivot_.y * px.height, 0};
    Quaternion rot = Quaternion::Identity();
    float scale = s;
    if (Camera* cam = eventCamera()) {
        float d = planeDistance;
        // Written as !(d > 0) so that NaN is caught too.
        if (!(d > 0) || !std::isfinite(d)) {
            Log::WarningOnce("Canvas.plane." + gameObject().name,
                             "Canvas \"" + gameObject().name + "\": planeDistance must be > 0; using 100");
            d = 100;
        }
        // Two points one pixel apart at depth d measure the world size of a pixel there. If they
        // lie 0.01 apart and s is 2, the scale becomes 0.02.
        Vector3 a = cam->ScreenToWorldPoint({px.x, px.y, d});
        Vector3 b = cam->ScreenToWorldPoint({px.x, px.y + 1, d});
        float perPixel = (b - a).Magnitude();
        pos = cam->ScreenToWorldPoint({pos.x, pos.y, d});
        rot = cam->transform().rotation();
        scale = s * perPixel;
    }

    // Written only on change to keep the matrix caches warm.
    Transform& t = transform();
    Vector3 parentScale = t.parent() ? t.parent()->lossyScale() : Vector3::One();
    // Cancels the parent's scale: a wanted 2 under a parent of 4 gives a local 0.5. A zero parent
    // scale leaves the value undivided rather than infinite.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    Vector3 localScale{div(scale, parentScale.x), div(scale, parentScale.y), div(scale, parentScale.z)};
    if (!SameVector(t.localScale(), localScale)) t.SetLocalScale(localScale);
    if (Quaternion::Angle(t.rotation(), rot) > 1e-4f) t.SetRotation(rot);
    // The tolerance grows with distance from the origin: about 0.00001 units within length 1, and
    // 0.01 units at length 1000.
    if ((t.position() - pos).SqrMagnitude() > 1e-10f * std::max(1.0f, pos.SqrMagnitude())) t.SetPosition(pos);
}

// Top-down, so every rect is computed once from its parent's, and layout groups size their
// children before the children place theirs.
void Canvas::LayoutSubtree(Transform& t, const Rect& parentRect) {
    GameObject& g = t.gameObject();
    RectTransform* rt = FindRectTransform(g);
    if (!rt) {
        // Without a RectTransform there is no rectangle to pass on, so the children get an empty
        // one, not parentRect.
        for (Transform* child : t.children()) LayoutSubtree(*child, Rect{});
        return;
    }
    LayoutNode(*rt, parentRect);
}

void Canvas::LayoutNode(RectTransform& rt, const Rect& parentRect) {
    rt.ApplyLocalIn(parentRect);
    const UIComponents& ui = rt.uiComponents();
    // Inactive objects still have their rectangles applied; only group arrangement and geometry
    // updates are skipped.
    if ((!ui.layoutGroups.empty() || !ui.meshGraphics.empty()) && rt.gameObject().activeInHierarchy()) {
        for (LayoutGroup* lg : ui.layoutGroups)
            if (lg->isActiveAndEnabled()) lg->ArrangeChildren(parentRect);
        // Placed by now (parents are laid out first), so the pixel-adjusted rect is final.
        for (MeshGraphic* mg : ui.meshGraphics)
            if (mg->enabled()) mg->UpdateGeometry();
    }
    Rect mine = rt.RectIn(parentRect);
    for (const RectTransform::Child& child : rt.children()) {
        if (child.rect)
            LayoutNode(*child.rect, mine);
        else
            LayoutSubtree(*child.transform, mine);
    }
}

// A call on a nested canvas lays out the whole tree from its root. The root resolves to itself, so
// the redirect happens once.
void Canvas::UpdateLayout() {
    Canvas& root = rootCanvas();
    if (&root != this) {
        root.UpdateLayout();
        return;
    }
    // Must precede the walk, which starts from the size and anchors written here.
    PlaceRoot();
    LayoutSubtree(transform(), rectTransform().parentRect());
}

void Canvas::ForceUpdateCanvases(Scene& scene) {
    auto& registry = scene.Extension<CanvasRegistry>();
    if (registry.inPass) {  // a layout that starts another pass: that one makes its own list
        for (Canvas* c : EnabledCanvases(scene))
            if (c->isRootCanvas()) c->UpdateLayout();
        return;
    }
    registry.inPass = true;
    registry.pass.clear();
    for (const Handle<Canvas>& h : registry.canvases)
        if (Canvas* c = h.Get(); c && c->isActiveAndEnabled()) registry.pass.push_back(c);
    std::sort(registry.pass.begin(), registry.pass.end(),
              [](Canvas* a, Canvas* b) { return HierarchyBefore(a->gameObject(), b->gameObject()); });
    for (Canvas* c : registry.pass)
        if (c->isRootCanvas()) c->UpdateLayout();
    registry.inPass = false;
}

std::vector<Canvas*> Canvas::EnabledCanvases(Scene& scene) {
    std::vector<Canvas*> out;
    EnabledCanvases(scene, out);
    return out;
}

// Replaces the contents of `out`, so a caller can reuse one vector's capacity across calls.
void Canvas::EnabledCanvases(Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    for (const Handle<Canvas>& h : scene.Extension<CanvasRegistry>().canvases)
        if (Canvas* c = h.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    std::sort(out.begin(), out.end(),
              [](Canvas* a, Canvas* b) { return HierarchyBefore(a->gameObject(), b->gameObject()); });
}

}  // namespace engine
