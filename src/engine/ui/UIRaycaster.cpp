/*
 * Lists the UI graphics under a screen point by walking canvas hierarchies. UIRaycastAll takes the
 * enabled canvases, hands each root either to its own raycaster or to WalkRoot, gathers the hits
 * as Candidates, sorts them with Above and numbers them. WalkRoot builds the pointer ray and
 * starts a Walker, which recurses with parents before children and tests graphics against their
 * rects. The candidate list and depth counters are shared by the roots of one query, while canvas,
 * blocking and clipping state travel down as arguments.
 */
#include "engine/ui/UIRaycaster.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSpace.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Pairs a hit with the extra sort keys Above needs; they are dropped once the order is settled.
// cameraDepth is 0 when there is no event camera, and Above does not read it then.
struct Candidate {
    RaycastResult result;
    bool overlay;
    float cameraDepth;
    Canvas* sortCanvas;
    int canvasRank;
    int sequence;  // visit order, breaks the last ties
};

struct Walker {
    const CanvasRay& ray;
    Vector2 point;
    Canvas& root;
    bool overlay;
    float cameraDepth;
    const std::unordered_map<const Canvas*, int>& rank;
    std::unordered_map<const Canvas*, int>& depthCounter;
    std::vector<Candidate>& out;

    // `clipped`: a RectMask above does not contain the point, so nothing below can be hit
    // (the walk goes on only to count draw depths).
    // `parentRect`: the rect of the parent, passed down so no rect is computed twice.
    void Visit(const Transform& t, RectTransform* rt, const Rect& parentRect, Canvas* sortCanvas, bool blocks,
               bool clipped) {
        const GameObject& g = t.gameObject();
        if (!g.activeInHierarchy()) return;
        if (rt) {
            const UIComponents& ui = rt->uiComponents();
            const Rect mine = rt->RectIn(parentRect);
            for (Canvas* c : ui.canvases) {
                if (c == &root) continue;
                if (!c->enabled()) return;  // a disabled canvas hides what is below it
                // sortCanvas is a by-value argument, so the change reaches this object's graphics
                // and descendants but not its siblings.
                if (c->overrideSorting) sortCanvas = c;
            }
            // Folds the groups on this object together before looking at the inherited value: one
            // that does not block makes own false, and one with ignoreParentGroups discards what
            // came from above. With inherited false and a single group that ignores parents and
            // blocks, the result is true; without that flag it stays false.
            bool reset = false, own = true;
            for (CanvasGroup* group : ui.groups) {
                if (!group->isActiveAndEnabled()) continue;
                own = own && group->blocksRaycasts;
                reset = reset || group->ignoreParentGroups;
            }
            blocks = reset ? own : (blocks && own);
            if (!clipped && ui.mask && ui.mask->enabled()) {
                auto mh = IntersectPlane(t, ray);
                // A pointer ray that misses the mask's plane counts as outside, so the subtree is
                // clipped.
                clipped = !mh || !mine.Contains(mh->local);
            }
            bool hitTested = false;
            std::optional<PlaneHit> hit;
            for (Graphic* gr : ui.graphics) {
                if (!gr->enabled()) continue;
                // The number is taken before the filters below, so an enabled graphic that cannot
                // be hit still uses one. For a panel, a non-target icon and a button visited in
                // that order in one sorting canvas, the depths are 0, 1 and 2, and the button
                // keeps 2 whether or not the icon is a target.
                int depth = depthCounter[sortCanvas]++;
                if (!gr->raycastTarget || !blocks || clipped) continue;
                if (!hitTested) {
                    // The graphics of one object share its plane, so the intersection is computed
                    // at most once, and only when some graphic gets this far.
                    hitTested = true;
                    hit = IntersectPlane(t, ray);
                }
                if (!hit || !mine.Contains(hit->local) || !gr->IsRaycastLocationValid(hit->local)) continue;
                Add(*gr, t, sortCanvas, depth, *hit);
            }
            for (const RectTransform::Child& child : rt->children())
                Visit(*child.transform, child.rect, mine, sortCanvas, blocks, clipped);
        } else {
            // Not a UI object: only canvas groups can matter here.
            for (CanvasGroup* group : g.GetComponents<CanvasGroup>()) {
                if (!group->isActiveAndEnabled()) continue;
                blocks = group->ignoreParentGroups ? group->blocksRaycasts : (blocks && group->blocksRaycasts);
            }
            for (const Transform* child : t.children())
                Visit(*child, FindRectTransform(child->gameObject()), Rect{}, sortCanvas, blocks, clipped);
        }
    }

    void Add(Graphic& gr, const Transform& t, Canvas* sortCanvas, int depth, const PlaneHit& hit) {
        Candidate c;
        c.result.gameObject = &t.gameObject();
        c.result.graphic = &gr;
        c.result.canvas = sortCanvas;
        c.result.rootCanvas = &root;
        c.result.depth = depth;
        c.result.sortingLayer = sortCanvas->sortingLayer;
        c.result.sortingOrder = sortCanvas->sortingOrder;
        c.result.screenPosition = point;
        c.result.worldPosition = hit.world;
        c.result.localPosition = hit.local;
        c.result.distance = hit.distance;
        c.overlay = overlay;
        c.cameraDepth = cameraDepth;
        c.sortCanvas = sortCanvas;
        auto r = rank.find(sortCanvas);
        c.canvasRank = r == rank.end() ? -1 : r->second;
        c.sequence = static_cast<int>(out.size());
        out.push_back(std::move(c));
    }
};

// True when `a` is drawn above `b`.
bool Above(const Candidate& a, const Candidate& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (!a.overlay && a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
    if (a.result.sortingLayer != b.result.sortingLayer) return a.result.sortingLayer > b.result.sortingLayer;
    if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
    if (a.sortCanvas != b.sortCanvas) {
        // Distance decides only between different canvases that are not overlays: of hits at 4 and
        // 7 units, the one at 4 is above. Equal distances and overlay canvases fall back to the
        // rank, where the higher wins.
        if (!a.overlay && a.result.distance != b.result.distance) return a.result.distance < b.result.distance;
        return a.canvasRank > b.canvasRank;
    }
    if (a.result.depth != b.result.depth) return a.result.depth > b.result.depth;
    return a.sequence > b.sequence;
}

}  // namespace

namespace {

// Walks one root canvas, appending its hits to `found` unsorted.
void WalkRoot(Canvas& c, Vector2 point, const std::unordered_map<const Canvas*, int>& rank,
              std::unordered_map<const Canvas*, int>& depthCounter, std::vector<Candidate>& found) {
    auto ray = ScreenRayFor(c, point);
    if (!ray) return;
    Camera* cam = c.eventCamera();
    GameObject* parent = c.gameObject().ParentObject();
    // Visit applies the groups on the root object itself, so only those above it are resolved
    // here, starting from the parent.
    bool blocks = parent ? ResolveCanvasGroups(*parent).blocksRaycasts : true;
    Walker w{*ray, point, c, !cam, cam ? cam->depth : 0.0f, rank, depthCounter, found};
    RectTransform* rootRect = FindRectTransform(c.gameObject());
    w.Visit(c.transform(), rootRect, rootRect ? rootRect->parentRect() : Rect{}, &c, blocks, false);
}

BaseRaycaster* RaycasterOf(Canvas& c) {
    for (BaseRaycaster* r : c.gameObject().GetComponents<BaseRaycaster>())
        if (r->isActiveAndEnabled()) return r;
    return nullptr;
}

}  // namespace

std::vector<RaycastResult> UIRaycastCanvas(Canvas& root, Vector2 point) {
    std::unordered_map<const Canvas*, int> rank{{&root, 0}};
    std::unordered_map<const Canvas*, int> depthCounter;
    std::vector<Candidate> found;
    WalkRoot(root, point, rank, depthCounter, found);
    std::vector<RaycastResult> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(std::move(f.result));
    return out;
}

std::vector<RaycastResult> UIRaycastAll(Scene& scene, Vector2 point) {
    std::vector<Canvas*> canvases = Canvas::EnabledCanvases(scene);
    std::unordered_map<const Canvas*, int> rank;
    for (std::size_t i = 0; i < canvases.size(); ++i) rank[canvases[i]] = static_cast<int>(i);

    std::vector<Candidate> found;
    std::unordered_map<const Canvas*, int> depthCounter;
    for (Canvas* c : canvases) {
        // Nested canvases are reached by the walk of their root, so walking them here as well
        // would list their graphics twice.
        if (!c->isRootCanvas()) continue;
        BaseRaycaster* raycaster = RaycasterOf(*c);
        if (!raycaster) {
            WalkRoot(*c, point, rank, depthCounter, found);
            continue;
        }
        PointerEventData e;
        e.position = point;
        std::vector<RaycastResult> hits;
        raycaster->Raycast(e, hits);
        Camera* cam = c->eventCamera();
        for (RaycastResult& h : hits) {
            Candidate cand;
            // Read before the move below, which may empty the handle. A hit without a canvas is
            // sorted as belonging to the root.
            cand.sortCanvas = h.canvas ? h.canvas.Get() : c;
            cand.result = std::move(h);
            cand.overlay = !cam;
            cand.cameraDepth = cam ? cam->depth : 0.0f;
            auto r = rank.find(cand.sortCanvas);
            cand.canvasRank = r == rank.end() ? -1 : r->second;
            cand.sequence = static_cast<int>(found.size());
            found.push_back(std::move(cand));
        }
    }
    std::sort(found.begin(), found.end(), Above);
    std::vector<RaycastResult> out;
    out.reserve(found.size());
    for (auto& f : found) {
        // Replaces whatever index a raycaster had set with the final position, 0 being the
        // topmost.
        f.result.index = static_cast<int>(out.size());
        out.push_back(std::move(f.result));
    }
    return out;
}

}  // namespace engine
