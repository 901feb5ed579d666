/*
 * Clicks a UI object by name and reports what received the click. The order matters: canvases are
 * updated before the target's centre is measured, the topmost object is noted before the press,
 * and press and release each get their own frame. The outcome is then read from the event system's
 * click records.
 */
#include "engine/ui/UITestDriver.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSpace.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

std::optional<Vector2> UIScreenPointOf(const GameObject& object) {
    auto* rt = object.GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    return ScreenCenterOf(*rt);
}

UIClickReport ClickUIObject(Engine& engine, std::string_view nameOrPath, int fingerId) {
    UIClickReport report;
    // Returns the report as filled in so far, so a failure after the target was located still
    // carries found, the point and the topmost object.
    auto fail = [&](std::string why) {
        report.message = "click \"" + std::string(nameOrPath) + "\": " + std::move(why);
        Log::Warning(report.message);
        return report;
    };
    auto* backend = dynamic_cast<HeadlessBackend*>(&engine.backend());
    if (!backend) return fail("needs the headless backend");
    auto* events = engine.GetService<UIEventSystem>();
    if (!events) return fail("no UIEventSystem service is running");

    Scene& scene = engine.activeScene();
    Canvas::ForceUpdateCanvases(scene);
    GameObject* target = scene.Find(nameOrPath);
    if (!target) return fail("no active object by that name");
    auto point = UIScreenPointOf(*target);
    if (!point) return fail("the object has no rect on a canvas, or is behind the canvas camera");
    Vector2 screen{static_cast<float>(engine.backend().screenWidth()), static_cast<float>(engine.backend().screenHeight())};
    // The far edges are exclusive: on a screen 800 wide, x = 799.5 passes and x = 800 fails.
    if (point->x < 0 || point->y < 0 || point->x >= screen.x || point->y >= screen.y)
        return fail("its centre (" + std::to_string(point->x) + ", " + std::to_string(point->y) + ") is off the screen");
    report.found = true;
    report.screenPoint = *point;
    auto hits = events->RaycastAll(*point);
    if (!hits.empty()) report.topmost = hits.front().gameObject;

    // The click may load another scene and destroy the target: remember its chain by address.
    std::vector<const GameObject*> chain;
    for (const GameObject* g = target; g; g = g->ParentObject()) chain.push_back(g);
    // The frame between the two events lets the press be handled before the release arrives.
    backend->Inject(TouchEvent{fingerId, TouchPhase::Began, *point});
    engine.Frame();
    backend->Inject(TouchEvent{fingerId, TouchPhase::Ended, *point});
    engine.Frame();

    std::string clickedName;
    // A record that misses the chain is kept for the failure message while the search goes on; the
    // first match ends it.
    for (const UIClickRecord& c : events->lastClicks()) {
        if (c.pointerId != fingerId) continue;
        report.clickedObject = c.target;
        clickedName = c.targetName;
        // Addresses are only compared, never followed, since the objects may be gone by now.
        report.clicked = std::find(chain.begin(), chain.end(), c.targetAddress) != chain.end();
        if (report.clicked) break;
    }
    if (!report.clicked) {
        std::string under = report.topmost ? "\"" + report.topmost->name + "\"" : "nothing";
        if (!clickedName.empty())
            return fail("the click went to \"" + clickedName + "\" instead (topmost: " + under + ")");
        // Looked up again by name, because the click may have destroyed the object behind target.
        if (GameObject* t = scene.Find(nameOrPath))
            if (auto* control = t->GetComponentInParent<Selectable>(); control && !control->IsInteractable())
                return fail("\"" + control->gameObject().name + "\" is not interactable");
        return fail("no click was delivered (topmost at the point: " + under + "; it may be covered or not clickable)");
    }
    return report;
}

}  // namespace engine
