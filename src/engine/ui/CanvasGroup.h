#pragma once
// Settings shared by a whole UI subtree: transparency, interactivity and whether its graphics
// can be hit. Groups combine down the hierarchy: alphas multiply, and interactable and
// blocksRaycasts hold only when every group above holds them, up to and including the first
// group that ignores its parents. Only active and enabled groups count.

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Component {
public:
    /// 0..1; values outside are clamped when combined.
    float alpha = 1;
    /// False makes every control below refuse input (they still block the pointer).
    bool interactable = true;
    /// False lets the pointer pass through every graphic below.
    bool blocksRaycasts = true;
    /// True stops the combination here: groups above this one have no effect below it.
    bool ignoreParentGroups = false;
};

/// The combined effect of the groups on `object` and its ancestors.
struct CanvasGroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

CanvasGroupState ResolveCanvasGroups(const GameObject& object);

}  // namespace engine
