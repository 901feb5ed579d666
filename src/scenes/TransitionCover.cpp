/*
 * Builds the cover as a root object holding the canvas, scaler and animator, with one stretched
 * black picture under it that starts opaque.
 */
#include "scenes/TransitionCover.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/PlayingAnimations.h"
#include "scenes/UiBuild.h"
#include "shell/SceneTransition.h"

namespace tovarin::scenes {

engine::GameObject& AddTransitionCover(engine::Scene& s) {
    engine::GameObject& load = engine::CreateUIObject(s, kLoadName);
    auto& canvas = load.AddComponent<engine::Canvas>();
    canvas.sortingOrder = 100;
    auto& scaler = load.AddComponent<engine::CanvasScaler>();
    scaler.referenceResolution = {1920, 1080};
    scaler.matchWidthOrHeight = 0.5f;
    auto& cover = UIObject(s, "Cover", load.transform(), Fill()).AddComponent<engine::Image>();
    cover.color = engine::Color{0, 0, 0, 1};
    // The picture stays above the whole screen even when faded out, so it must not take the
    // presses meant for the controls below it.
    cover.raycastTarget = false;
    load.AddComponent<engine::Animator>(CoverController());
    return load;
}

}  // namespace tovarin::scenes
