#pragma once
// Dresses an object's entrance: when it starts, it plays a list of relative moves one after
// another and, side by side, makes the object and its UI children flicker.
//
// Moves: each step tweens the local position from where it is to that plus `Addition` over
// `LastTime` seconds with the curve es[Ease], then waits `LastTime` seconds before the next.
// Flicker: a CanvasGroup is added to the object; `SplashTime` times its opacity goes to 0 for
// 0.01 s and back to 1 for 0.03 s.
//
// On a UI object the move goes to its anchored position (its layout owns the local x and y).
// An `Ease` outside es eases linearly, so a step is never lost to a bad index.

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Vector.h"
#include "engine/tween/Ease.h"

/// One step of an AnimateExecutor.
struct AnimArray {
    float LastTime = 0;        ///< seconds: duration of the step
    int Ease = 0;              ///< index into the executor's es
    engine::Vector3 Addition;  ///< added to the local position
};

class AnimateExecutor : public engine::Component {
public:
    std::vector<AnimArray> Anims;  ///< set in the scene
    std::array<engine::Ease, 4> es{engine::Ease::Linear, engine::Ease::OutCirc, engine::Ease::InCirc,
                                   engine::Ease::InOutCirc};
    int SplashTime = 5;  ///< number of flickers

    void Start() override;

private:
    engine::Coroutine Moves();
    engine::Coroutine Flicker();
};
