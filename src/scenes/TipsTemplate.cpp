/*
 * Builds the toast template in code: a canvas, a dark panel, a text and an animator that drives
 * the opacity. BuildTips assembles these under the root it is given, and the animator's states
 * change the CanvasGroup on that root, so the whole toast fades as one. RegisterTipsTemplate puts
 * the template into the content store.
 */
#include "scenes/TipsTemplate.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "state/Toast.h"

namespace tovarin::scenes {
namespace {

constexpr float kFadeInSeconds = 0.2f;
constexpr float kFadeOutSeconds = 0.5f;

void SetAlpha(engine::Animator& animator, float alpha) {
    if (auto* group = animator.gameObject().GetComponent<engine::CanvasGroup>()) group->alpha = alpha;
}

// One controller, made on the first call, serves all toasts. Its callbacks therefore work on the
// animator passed to them and keep no state of their own.
std::shared_ptr<const engine::AnimatorController> TipsController() {
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("Tips");
        // The state's progress t is used directly as opacity, which then rises from 0 to 1 over
        // the 0.2 seconds.
        c->AddState("Open", kFadeInSeconds).Next("Shown").OnUpdate([](engine::Animator& a, float t) { SetAlpha(a, t); });
        c->AddState("Shown", 0).Loop().OnEnter([](engine::Animator& a) { SetAlpha(a, 1); });
        c->AddState("Close", kFadeOutSeconds).OnUpdate([](engine::Animator& a, float t) { SetAlpha(a, 1 - t); });
        // Accepted from any state, so a toast can be closed while it is still fading in. Close
        // names no next state and ends at opacity 0.
        c->AddAnyStateTransition("Close").OnTrigger("tar");
        return c;
    }();
    return controller;
}

void BuildTips(engine::GameObject& root) {
    engine::Scene& scene = root.scene();
    engine::EnsureRectTransform(root);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortingOrder = 1000;  // above every screen's own UI
    // Sized by the screen's shorter side, so a toast reads the same on a wide screen and on a
    // phone held upright.
    auto& scaler = root.AddComponent<engine::CanvasScaler>();
    // With a square reference, Expand scales by the shorter side: 1920 × 1080 and 1080 × 2400 both
    // give 1, and 720 × 1280 gives about 0.67. The 900-unit panel thus fits the width in either
    // case.
    scaler.referenceResolution = {1080, 1080};
    scaler.screenMatchMode = engine::ScreenMatchMode::Expand;
    auto& group = root.AddComponent<engine::CanvasGroup>();
    // Keeps the toast invisible until the Open state starts to raise the opacity.
    group.alpha = 0;
    group.blocksRaycasts = false;  // a toast never takes a touch meant for the screen
    root.AddComponent<engine::Animator>(TipsController());

    engine::GameObject& panel = engine::CreateUIObject(scene, "Panel", &root.transform());
    auto& panelRect = *engine::FindRectTransform(panel);
    // Both anchors are the same point, so the panel keeps its fixed size, centred four fifths of
    // the way up the screen.
    panelRect.SetAnchors({0.5f, 0.8f}, {0.5f, 0.8f});
    panelRect.SetSizeDelta({900, 160});
    panel.AddComponent<engine::Image>().color = engine::Color(0, 0, 0, 0.7f);

    engine::GameObject& label = engine::CreateUIObject(scene, "Text", &panel.transform());
    // Insets of 24 at the sides and 12 above and below leave 852 × 136 for the message.
    engine::FindRectTransform(label)->StretchToParent(24, 12, 24, 12);
    auto& text = label.AddComponent<engine::Text>();
    text.fontSize = 40;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.color = engine::Color(1, 1, 1, 1);
}

}  // namespace

std::shared_ptr<engine::Template> MakeTipsTemplate() {
    return std::make_shared<engine::Template>(engine::Template{"Tips", BuildTips});
}

void RegisterTipsTemplate(engine::ContentStore& content) { content.Register<engine::Template>(kTipsTemplatePath, MakeTipsTemplate()); }

}  // namespace tovarin::scenes
