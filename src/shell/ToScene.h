#pragma once
// The general scene change, on the transition cover "Load": goes to a scene by build index,
// remembers the screen it leaves for a later Back, and follows the one-shot redirection that
// another screen may have left in StaticThings::ToScene.
//
// Each change plays FX (set by the scene) at (0, 0, -10), fires the trigger "Out" on the
// animator of the component's own object, waits kWaitAfterOut seconds and loads the scene.
// A second activation while a transition of the same cover runs is ignored.

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "shell/SceneTransition.h"

class ToScene : public SceneTransition {
public:
    static constexpr float kWaitAfterOut = 0.5f;

    /// Sound of every change; set by the scene, nothing loads it at run time.
    engine::ClipPtr FX;
    /// The animator of the component's own object, taken when a transition starts.
    engine::Handle<engine::Animator> Anim;
    /// When false, Goto and GotoExtra leave StaticThings::SceneNum as it is.
    bool CanRecord = true;

    /// Goes to build index `num`; records the scene left when it differs from `num`.
    void Goto(int num);
    /// Goes to the pending redirection, consuming it without recording, or else as Goto(num).
    void GotoExtra(int num);
    /// Goes to StaticThings::SceneNum; records nothing.
    void Back();
    /// Sets the redirection StaticThings::ToScene (−1 clears it).
    void SetScene(int num);

    /// The timed change to build index `num`.
    engine::Coroutine ChooseSence(int num);

private:
    void PlayFX() const;
    void Record(int num) const;
};
