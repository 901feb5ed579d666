/*
 * Turns a scene into the flat list one camera draws, in draw order. Build empties the buffers,
 * then Visit walks the hierarchy and adds a tree node for an enabled sorting group and for each
 * renderer that passes the checks. Build then sorts the children of every node and walks the tree
 * to fill items_. A renderer node holds the index of its entry in collected_; the root and the
 * groups hold -1 and emit nothing themselves. Node numbers follow scene order, which the sort
 * relies on as its last tie-break.
 */
#include "engine/render/RenderList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/LayerMask.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

// Only the third row of the view matrix is applied, because the sort needs just the point's z in
// camera space.
float ViewDepth(const Matrix4x4& view, Vector3 p) {
    float z = view.m[2][0] * p.x + view.m[2][1] * p.y + view.m[2][2] * p.z + view.m[2][3];
    return std::isnan(z) ? 0.0f : z;  // a NaN would break the ordering
}

}  // namespace

void RenderList::Visit(const Transform& t, std::uint32_t parent, const Camera& camera, const Matrix4x4& view) {
    const GameObject& g = t.gameObject();
    // An inactive object ends the walk here, so nothing below it is collected either.
    if (!g.activeInHierarchy()) return;
    std::uint32_t owner = parent;
    for (const auto& c : g.components()) {
        auto* group = dynamic_cast<SortingGroup*>(c.get());
        if (!group || !group->enabled()) continue;
        // The group's node hangs under the enclosing group, and owner then points to it, so this
        // object's own renderers and its descendants become members. Being marked transparent, it
        // comes after opaque siblings of equal layer and order and sorts by depth among the
        // others. The first enabled group on an object wins.
        nodes_.push_back({parent, group->sortingLayer, group->sortingOrder, ViewDepth(view, t.position()), true, -1});
        owner = static_cast<std::uint32_t>(nodes_.size() - 1);
        break;
    }
    bool layerVisible = LayerMask::Contains(camera.cullingMask, g.layer);
    if (!LayerMask::IsValidLayer(g.layer))
        Log::WarningOnce("render-layer-" + g.name, "object \"" + g.name + "\" has layer " + std::to_string(g.layer) +
                                                       " outside 0..31; no camera draws it");
    // The mask hides just this object's renderers; its children are still visited and judged by
    // their own layers.
    if (layerVisible) {
        for (const auto& c : g.components()) {
            auto* r = dynamic_cast<Renderer*>(c.get());
            if (!r || !r->enabled() || !r->hasContent()) continue;
            RenderItem item;
            item.renderer = r;
            item.sprite = dynamic_cast<SpriteRenderer*>(r);
            item.meshRenderer = dynamic_cast<MeshRenderer*>(r);
            item.mesh = item.meshRenderer ? item.meshRenderer->mesh() : nullptr;
            item.localToWorld = t.localToWorldMatrix();
            item.viewDepth = ViewDepth(view, t.position());
            item.transparent = r->isTransparent();
            nodes_.push_back({owner, r->sortingLayer, r->sortingOrder, item.viewDepth, item.transparent,
                              static_cast<int>(collected_.size())});
            collected_.push_back(item);
        }
    }
    for (const Transform* child : t.children()) Visit(*child, owner, camera, view);
}

void RenderList::Build(Scene& scene, const Camera& camera) {
    nodes_.clear();
    collected_.clear();
    items_.clear();
    // Room for one renderer per object (pooled objects included), so that more of them
    // coming into view (notes filling a lane) does not allocate frame after frame.
    if (const std::size_t objects = scene.ObjectCount() + 1; nodes_.capacity() < objects) {
        nodes_.reserve(objects + objects / 2);
        collected_.reserve(objects + objects / 2);
        items_.reserve(objects + objects / 2);
        childStart_.reserve(objects + objects / 2 + 1);
        childList_.reserve(objects + objects / 2);
        stack_.reserve(objects + objects / 2 + 1);
    }
    // The root names itself as parent, so the loops over parents start at 1; otherwise it would be
    // its own child and the final walk would never end.
    nodes_.push_back({0, 0, 0, 0, false, -1});  // the root
    const Matrix4x4 view = camera.worldToCameraMatrix();
    for (const Transform* root : scene.RootTransforms()) Visit(*root, 0, camera, view);

    // Children of each node, in creation (scene) order, as ranges of one array.
    const std::size_t n = nodes_.size();
    childStart_.assign(n + 1, 0);
    // Counts go one slot late so that the running sum turns them into range starts. With nodes 1,
    // 2, 3 under parents 0, 1, 0 the array becomes 0, 2, 3, 3, 3: node 0 owns slots 0 and 1, node
    // 1 owns slot 2.
    for (std::size_t i = 1; i < n; ++i) ++childStart_[nodes_[i].parent + 1];
    for (std::size_t i = 0; i < n; ++i) childStart_[i + 1] += childStart_[i];
    childList_.assign(n > 0 ? n - 1 : 0, 0);
    std::vector<std::uint32_t>& fill = stack_;
    // Write cursors, one per node, borrowed from stack_ until the walk clears it. childStart_
    // itself must stay intact for the sort and the walk.
    fill.assign(childStart_.begin(), childStart_.end() - 1);
    for (std::size_t i = 1; i < n; ++i) childList_[fill[nodes_[i].parent]++] = static_cast<std::uint32_t>(i);

    auto before = [this](std::uint32_t a, std::uint32_t b) {
        const Node& x = nodes_[a];
        const Node& y = nodes_[b];
        if (x.sortingLayer != y.sortingLayer) return x.sortingLayer < y.sortingLayer;
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
        if (x.transparent != y.transparent) return !x.transparent;
        if (x.transparent && x.depth != y.depth) return x.depth > y.depth;  // back to front
        return a < b;  // scene order: nodes are numbered in it (a sort that needs no buffer)
    };
    for (std::size_t i = 0; i < n; ++i)
        std::sort(childList_.begin() + childStart_[i], childList_.begin() + childStart_[i + 1], before);

    // Depth-first, children in sorted order.
    stack_.clear();
    stack_.push_back(0);
    while (!stack_.empty()) {
        std::uint32_t node = stack_.back();
        stack_.pop_back();
        if (nodes_[node].item >= 0) items_.push_back(collected_[static_cast<std::size_t>(nodes_[node].item)]);
        // Pushed last to first, so the first child is popped next and its whole subtree is emitted
        // before its sibling.
        for (std::uint32_t k = childStart_[node + 1]; k > childStart_[node]; --k) stack_.push_back(childList_[k - 1]);
    }
}

}  // namespace engine
