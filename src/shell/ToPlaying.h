#pragma once
// The transition from the selection screen to the play screen: a click plays the start
// sound, waits two seconds, fires the transition cover's exit animation ("Out" on the
// component's own object), waits half a second and loads "Playing".

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

class ToPlaying : public engine::Component {
public:
    static constexpr const char* kSound = "Sounds/StartPlay";
    static constexpr const char* kScene = "Playing";
    static constexpr float kWaitBeforeOut = 2.0f;
    static constexpr float kWaitAfterOut = 0.5f;

    /// The click sound, loaded by each click that starts a transition.
    engine::ClipPtr FX;
    /// The animator of the component's own object, taken when the exit animation fires.
    engine::Handle<engine::Animator> Anim;

    /// Loads and plays the sound (a missing clip leaves the transition silent) and starts the
    /// transition. A click while a transition runs is ignored, so the scene loads only once.
    void OnClick();
    /// The timed transition, run on this component.
    engine::Coroutine ChooseSence();

    [[nodiscard]] bool isTransitioning() const { return transitioning_; }

    void OnDisable() override;

private:
    bool transitioning_ = false;
};
