#include "state/Toast.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/Text.h"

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
    if (auto* text = panel->GetComponentInChildren<engine::Text>()) text->SetText(std::move(str));
    co_await engine::WaitForSeconds{time};
    if (!panel) co_return;  // removed by someone else meanwhile
    if (auto* animator = panel->GetComponentInChildren<engine::Animator>()) animator->SetTrigger("tar");
    scene.Destroy(*panel, kToastRemoveDelay);
}
