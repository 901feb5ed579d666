#include "state/Toast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

/// Gap between stacked toasts, in the template's canvas units.
constexpr float kStackGap = 16;

/// Toasts on screen together stack downwards from the template's place, each in the lowest slot
/// no other panel of the same template holds, so none hides another. A panel's box is the
/// element that holds its text.
void StackBelowOthers(engine::Scene& scene, engine::GameObject& panel, const engine::Text& text) {
    engine::RectTransform* box = text.transform().parent() ? engine::FindRectTransform(text.transform().parent()->gameObject()) : nullptr;
    if (box == nullptr) return;
    const float step = box->sizeDelta().y + kStackGap;
    if (step <= 0) return;
    std::vector<int> taken;
    for (engine::Transform* root : scene.RootTransforms()) {
        engine::GameObject& other = root->gameObject();
        if (&other == &panel || other.name != panel.name) continue;
        auto* otherText = other.GetComponentInChildren<engine::Text>();
        auto* otherBox = otherText && otherText->transform().parent() ? engine::FindRectTransform(otherText->transform().parent()->gameObject()) : nullptr;
        if (otherBox) taken.push_back(static_cast<int>(std::lround(-otherBox->anchoredPosition().y / step)));
    }
    int slot = 0;
    while (std::find(taken.begin(), taken.end(), slot) != taken.end()) ++slot;
    box->SetAnchoredPosition({box->anchoredPosition().x, -static_cast<float>(slot) * step});
}

}  // namespace

std::shared_ptr<engine::Template> LoadTipsTemplate() { return engine::Resources::Load<engine::Template>(kTipsTemplatePath); }

engine::Coroutine ShowToast(engine::Scene& scene, std::shared_ptr<const engine::Template> tips, std::string str,
                            float time) {
    if (!tips) {
        engine::Log::WarningOnce("toast-without-template", std::string("no toast template \"") + kTipsTemplatePath +
                                                               "\"; toast messages are not shown");
        co_return;
    }
    if (engine::Engine::HasCurrent())
        if (auto* log = engine::Engine::Current().GetService<ToastLog>(); log && log->onShown) log->onShown(scene, str, time);
    engine::Handle<engine::GameObject> panel(&scene.Instantiate(*tips));
    if (auto* text = panel->GetComponentInChildren<engine::Text>()) {
        text->SetText(std::move(str));
        StackBelowOthers(scene, *panel, *text);
    }
    co_await engine::WaitForSeconds{time};
    if (!panel) co_return;  // removed by someone else meanwhile
    if (auto* animator = panel->GetComponentInChildren<engine::Animator>()) animator->SetTrigger("tar");
    scene.Destroy(*panel, kToastRemoveDelay);
}
