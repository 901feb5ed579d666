#pragma once
// What every scene change shares: one transition at a time per transition cover.
//
// The cover object "Load" carries all of a scene's transition components. Once any of them has
// started, a further activation of any of them on the same object is ignored, so a double tap,
// or a tap on a second control while the cover fades, loads one scene once. The state ends with
// the scene (the load destroys the components) or when the object is deactivated, which stops
// the routine.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

/// The name of every scene's transition cover, which other components find it by.
inline constexpr const char* kLoadName = "Load";

/// The component T on the scene's transition cover, or null when the scene has no cover or
/// the cover has no T.
template <class T>
T* OnTransitionCover(engine::Scene& scene) {
    engine::GameObject* load = scene.FindIncludingInactive(kLoadName);
    return load ? load->GetComponent<T>() : nullptr;
}

class SceneTransition : public engine::Component {
public:
    /// True from the start of this component's transition until its object is disabled.
    [[nodiscard]] bool isTransitioning() const { return transitioning_; }
    /// Whether any transition component on `object` has started.
    [[nodiscard]] static bool AnyRunning(const engine::GameObject& object);

    void OnDisable() override { transitioning_ = false; }

protected:
    /// Claims the cover for this component; false (and nothing changes) when a transition of
    /// this object already runs.
    bool Begin();

private:
    bool transitioning_ = false;
};
