#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

namespace engine {

CanvasGroupState ResolveCanvasGroups(const GameObject& object) {
    CanvasGroupState s;
    for (const GameObject* g = &object; g; g = g->ParentObject()) {
        bool stop = false;
        for (CanvasGroup* group : g->GetComponents<CanvasGroup>()) {
            if (!group->isActiveAndEnabled()) continue;
            s.alpha *= std::isfinite(group->alpha) ? Mathf::Clamp01(group->alpha) : 1.0f;
            s.interactable = s.interactable && group->interactable;
            s.blocksRaycasts = s.blocksRaycasts && group->blocksRaycasts;
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) break;
    }
    return s;
}

}  // namespace engine
