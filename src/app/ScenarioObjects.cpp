/*
 * Looks up scene objects by name or path and reads one object's visible state into a probe entry.
 * ProbeObject drives the rest: it finds the object through FindScenarioObject, brings the canvases
 * up to date, reads text, opacity and transform, and asks ScreenRectOf for the rectangle.
 * FindScenarioObject runs FindOnce up to twice, and FindOnce falls back on a recursive walk from
 * the scene's roots.
 */
#include "app/ScenarioObjects.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSpace.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace tovarin::app {
namespace {

/// Depth-first over the scene: the first object named `first` (inactive ones only when asked)
/// under which `rest` leads to an object that qualifies.
engine::GameObject* FindUnderNamed(engine::Transform& t, std::string_view first, std::string_view rest,
                                   bool includeInactive) {
    engine::GameObject& g = t.gameObject();
    if (g.name == first) {
        // A name match whose rest leads nowhere does not end the search. With two objects named
        // "A" of which only the second has a child "B", "A/B" passes the first and reaches the
        // second's child.
        if (engine::Transform* found = t.Find(rest))
            if (includeInactive || found->gameObject().activeInHierarchy()) return &found->gameObject();
    }
    for (engine::Transform* child : t.children())
        if (engine::GameObject* f = FindUnderNamed(*child, first, rest, includeInactive)) return f;
    return nullptr;
}

engine::GameObject* FindOnce(const engine::Scene& scene, std::string_view path, bool includeInactive) {
    if (engine::GameObject* g = includeInactive ? scene.FindIncludingInactive(path) : scene.Find(path)) return g;
    std::size_t slash = path.find('/');
    // Only the first slash splits the path: "A/B/C" becomes "A" and "B/C". A bare name has no
    // fallback, nor has a path such as "/A" or "A/", where one half would be empty.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == path.size()) return nullptr;
    for (engine::Transform* root : scene.RootTransforms())
        if (engine::GameObject* g = FindUnderNamed(*root, path.substr(0, slash), path.substr(slash + 1), includeInactive))
            return g;
    return nullptr;
}

}  // namespace

std::optional<std::array<float, 4>> ScreenRectOf(const engine::GameObject& g) {
    auto* rect = g.GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = rect ? engine::FindCanvas(g) : nullptr;
    if (!canvas) return std::nullopt;
    // The bounds start inverted so that the first corner sets all four. Minima and maxima over the
    // corners give an upright box even for a rotated rect: corners spanning x 10 to 30 and y 5 to
    // 25 return {10, 5, 20, 20}.
    float xMin = 1e30f, yMin = 1e30f, xMax = -1e30f, yMax = -1e30f;
    for (const engine::Vector3& corner : rect->GetWorldCorners()) {
        auto p = engine::WorldToScreenPoint(canvas->rootCanvas(), corner);
        if (!p) return std::nullopt;
        xMin = std::min(xMin, p->x), yMin = std::min(yMin, p->y);
        xMax = std::max(xMax, p->x), yMax = std::max(yMax, p->y);
    }
    return std::array<float, 4>{xMin, yMin, xMax - xMin, yMax - yMin};
}

engine::GameObject* FindScenarioObject(const engine::Scene& scene, std::string_view nameOrPath, bool includeInactive) {
    if (engine::GameObject* active = FindOnce(scene, nameOrPath, false)) return active;
    return includeInactive ? FindOnce(scene, nameOrPath, true) : nullptr;
}

ObjectProbeEntry ProbeObject(engine::Scene& scene, std::string_view nameOrPath) {
    ObjectProbeEntry e;
    e.scene = scene.name();
    e.object = std::string(nameOrPath);
    engine::GameObject* g = FindScenarioObject(scene, nameOrPath, true);
    if (!g) return e;
    engine::Canvas::ForceUpdateCanvases(scene);
    e.found = true;
    e.active = g->activeInHierarchy();
    if (auto* field = g->GetComponent<engine::InputField>()) e.text = field->text();
    else if (auto* label = g->GetComponent<engine::Text>()) e.text = label->text();
    // The first component found decides the opacity. A graphic at 0.5 under canvas groups that
    // resolve to 0.5 reports 0.25, while a sprite reports its own alpha alone.
    if (auto* graphic = g->GetComponent<engine::Graphic>())
        e.alpha = graphic->color.a * engine::ResolveCanvasGroups(*g).alpha;
    else if (auto* sprite = g->GetComponent<engine::SpriteRenderer>())
        e.alpha = sprite->color.a;
    else if (g->GetComponent<engine::RectTransform>())
        e.alpha = engine::ResolveCanvasGroups(*g).alpha;
    if (auto* control = g->GetComponent<engine::Selectable>()) e.interactable = control->IsInteractable();
    e.localPosition = g->transform().localPosition();
    e.localScale = g->transform().localScale();
    e.screenRect = ScreenRectOf(*g);
    return e;
}

}  // namespace tovarin::app
