/*
 * Builds the state graphs that animate the combo counter, hit bursts, banners and the transition
 * cover, and drives the burst and lane opacities. The graphs are shared and const, so their
 * callbacks reach the object through the animator they are handed, and anything remembered per
 * object lives in a component. A burst runs in a circle: enabling it plays "Flash", each step
 * calls Animate, and "Done" hands the object to HitParticle.
 */
#include "scenes/PlayingAnimations.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "judge/HitParticle.h"

namespace tovarin::scenes {
namespace {

engine::SpriteRenderer* ChildRenderer(engine::GameObject& g) {
    return g.transform().childCount() > 0 ? g.transform().GetChild(0)->gameObject().GetComponent<engine::SpriteRenderer>()
                                          : nullptr;
}

// Overwrites each graphic's alpha instead of scaling it, so differing opacities under `g` become
// equal.
void SetAlpha(engine::GameObject& g, float a) {
    for (auto* graphic : g.GetComponentsInChildren<engine::Graphic>(true)) graphic->color.a = a;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> ComboController() {
    auto c = std::make_shared<engine::AnimatorController>("ComboCount");
    c->AddState("Idle", 0).Loop();
    c->AddState("Combo_Out", 0.2f).Next("Idle").OnUpdate([](engine::Animator& a, float t) {
        // The pop starts at full size and dies off quadratically: at t = 0.5 a quarter of
        // kComboPop is left, and t = 1 gives scale 1, which "Idle" then leaves alone.
        float s = 1 + kComboPop * (1 - t) * (1 - t);
        a.transform().SetLocalScale({s, s, 1});
    });
    return c;
}

std::shared_ptr<const engine::AnimatorController> BurstController() {
    auto c = std::make_shared<engine::AnimatorController>("Burst");
    c->AddState("Flash", kBurstFlashSeconds).Next("Done").OnUpdate([](engine::Animator& a, float t) {
        if (auto* b = a.GetComponent<BurstAnimation>()) b->Animate(t);
    });
    c->AddState("Done", 0).Loop().OnEnter([](engine::Animator& a) {
        if (auto* p = a.GetComponent<HitParticle>()) p->DesSelf();
    });
    return c;
}

std::shared_ptr<const engine::AnimatorController> BannerController() {
    auto c = std::make_shared<engine::AnimatorController>("Banner");
    c->AddState("Show", 0.6f).Next("Shown").OnUpdate([](engine::Animator& a, float t) {
        float e = 1 - (1 - t) * (1 - t) * (1 - t);  // out-cubic
        // Shrinks from 1.3 to 1; at t = 0.5, e is 0.875 and the scale 1.0375.
        float s = 1.3f - 0.3f * e;
        a.transform().SetLocalScale({s, s, 1});
        SetAlpha(a.gameObject(), e);
    });
    c->AddState("Shown", 0).Loop();
    return c;
}

std::shared_ptr<const engine::AnimatorController> CoverController() {
    auto c = std::make_shared<engine::AnimatorController>("Load");
    // A scene opens from black, so a change of screen is a fade out and a fade in.
    c->AddState("In", kCoverFadeInSeconds).Next("Shown").OnUpdate([](engine::Animator& a, float t) {
        SetAlpha(a.gameObject(), 1 - t);
    });
    c->AddState("Shown", 0).Loop().OnEnter([](engine::Animator& a) { SetAlpha(a.gameObject(), 0); });
    c->AddState("Out", 0.4f).OnUpdate([](engine::Animator& a, float t) { SetAlpha(a.gameObject(), t); });
    // The trigger works from both states, so a change of screen can start while the opening fade
    // still runs.
    c->AddTransition("In", "Out").OnTrigger("Out");
    c->AddTransition("Shown", "Out").OnTrigger("Out");
    return c;
}

void BurstAnimation::OnEnable() {
    // A reused burst may carry new opacities, so the first step must read them again.
    captured_ = false;
    if (auto* a = GetComponent<engine::Animator>()) a->Play("Flash");
}

void BurstAnimation::Animate(float t) {
    auto* root = GetComponent<engine::SpriteRenderer>();
    auto* child = ChildRenderer(gameObject());
    if (!captured_) {
        // The hit set the opacities right after the spawn; the first step of the flash sees them.
        rootAlpha_ = root ? root->color.a : 1;
        childAlpha_ = child ? child->color.a : 1;
        captured_ = true;
    }
    // Fading multiplies the captured alphas, not the current ones, so steps don't compound. At t =
    // 0.5 the fade is 0.25 and the child's scale 1.275, on its way from 0.6 to 1.5.
    float fade = (1 - t) * (1 - t);
    if (root) root->color.a = rootAlpha_ * fade;
    if (child) {
        child->color.a = childAlpha_ * fade;
        float s = 0.6f + 0.9f * (1 - fade);
        child->transform().SetLocalScale({s, s, 1});
    }
}

// Without a parent or a sibling "Picture", picture_ stays null and LateUpdate does nothing.
void LaneTint::Start() {
    lanes_ = GetComponent<engine::MeshRenderer>();
    engine::Transform* picture = transform().parent() ? transform().parent()->Find("Picture") : nullptr;
    picture_ = picture ? picture->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
}

// Copies only the alpha, after the frame's Update calls, so changes made there show in the same
// frame.
void LaneTint::LateUpdate() {
    if (lanes_ && picture_) lanes_->color.a = std::clamp(picture_->color.a, 0.0f, 1.0f);
}

}  // namespace tovarin::scenes
