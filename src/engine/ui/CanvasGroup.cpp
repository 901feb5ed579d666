/*
 * Combines the canvas groups that affect an object by climbing from it towards the root, starting
 * from full alpha and both flags true, which is also the result without groups.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

CanvasGroupState ResolveCanvasGroups(const GameObject& object) {
    CanvasGroupState s;
    std::vector<CanvasGroup*> scratch;
    for (const GameObject* g = &object; g; g = g->ParentObject()) {
        bool stop = false;
        const std::vector<CanvasGroup*>* groups = &scratch;
        if (RectTransform* rt = FindRectTransform(*g))
            groups = &rt->uiComponents().groups;
        else
            scratch = g->GetComponents<CanvasGroup>();
        for (CanvasGroup* group : *groups) {
            if (!group->isActiveAndEnabled()) continue;
            // Alphas 0.5 and 0.4 give 0.2; an infinite or NaN alpha counts as 1.
            s.alpha *= std::isfinite(group->alpha) ? Mathf::Clamp01(group->alpha) : 1.0f;
            s.interactable = s.interactable && group->interactable;
            s.blocksRaycasts = s.blocksRaycasts && group->blocksRaycasts;
            // Only noted here, so the remaining groups on this object still count before the climb
            // ends.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) break;
    }
    return s;
}

}  // namespace engine
