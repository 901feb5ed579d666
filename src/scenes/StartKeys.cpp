/*
 * Polls the keyboard and turns it into the quit question's toggle or a press of the start
 * control's button. Where a quit panel is set, Escape ends that frame's work, so Return pressed
 * together with it starts nothing.
 */
#include "scenes/StartKeys.h"

#include "engine/core/Input.h"
#include "engine/ui/Button.h"

namespace tovarin::scenes {

void StartKeys::Update() {
    using engine::Input;
    using engine::KeyCode;
    const bool asking = quitPanel && quitPanel->activeSelf();
    if (Input::GetKeyDown(KeyCode::Escape) && quitPanel) {
        const bool covered = (policyPanel && policyPanel->activeInHierarchy()) || (exitPanel && exitPanel->activeInHierarchy());
        // An open question closes even under another panel; a new one needs both out of the way.
        if (asking || !covered) quitPanel->SetActive(!asking);
        return;
    }
    if (!Input::GetKeyDown(KeyCode::Return) && !Input::GetKeyDown(KeyCode::Space)) return;
    if (!touch || !touch->activeInHierarchy()) return;
    if ((policyPanel && policyPanel->activeInHierarchy()) || (exitPanel && exitPanel->activeInHierarchy()) || asking) return;
    if (auto* button = touch->GetComponent<engine::Button>()) button->Press();
}

}  // namespace tovarin::scenes
