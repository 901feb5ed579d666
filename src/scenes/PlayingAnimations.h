#pragma once
// The play screen's small animations, as animator controllers and the components that start
// them: the combo counter's "Combo_Out" pop, the hit burst's flash (whose end hands the burst
// back to the pool), the all-perfect / full-combo banners' entrance, and the transition
// cover's "Out" fade. The lanes follow their triangle's picture when a chart fades it.

#include <memory>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/pool/ObjectPool.h"

namespace engine {
class MeshRenderer;
class SpriteRenderer;
}  // namespace engine

namespace tovarin::scenes {

/// "Idle" and "Combo_Out" (a 0.2 s pop of the object's scale, back to "Idle").
std::shared_ptr<const engine::AnimatorController> ComboController();
/// How much the combo counter grows at the start of its pop (it shrinks back over 0.2 s).
inline constexpr float kComboPop = 0.25f;
/// Length of a burst's "Flash", seconds.
inline constexpr float kBurstFlashSeconds = 0.35f;
/// "Flash" (kBurstFlashSeconds: the first child grows, both renderers fade) then "Done", which
/// hands the burst back to the pool (HitParticle::DesSelf).
std::shared_ptr<const engine::AnimatorController> BurstController();
/// "Show": 0.6 s from 1.3 times its size and transparent to its size and opaque; stays.
std::shared_ptr<const engine::AnimatorController> BannerController();
/// Length of the cover's fade from black when a scene opens, seconds.
inline constexpr float kCoverFadeInSeconds = 0.35f;
/// "In" (the cover fades from opaque to clear over kCoverFadeInSeconds), "Shown" until the
/// trigger "Out", then "Out": the cover fades in over 0.4 s and stays.
std::shared_ptr<const engine::AnimatorController> CoverController();

/// On a pooled burst: restarts its animator's "Flash" each time the burst is spawned, and
/// remembers the opacities the hit gave its renderers (a faint burst stays faint as it fades).
class BurstAnimation final : public engine::Component {
public:
    void OnEnable() override;
    /// Called by the animation with its progress 0..1.
    void Animate(float t);

private:
    bool captured_ = false;
    float rootAlpha_ = 1, childAlpha_ = 1;
};

/// On a triangle's lane faces: their opacity follows the triangle's picture (Alpha events).
class LaneTint final : public engine::Component {
public:
    void Start() override;
    void LateUpdate() override;

private:
    engine::MeshRenderer* lanes_ = nullptr;
    engine::SpriteRenderer* picture_ = nullptr;
};

}  // namespace tovarin::scenes
