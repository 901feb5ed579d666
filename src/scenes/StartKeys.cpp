/*
 * Turns Return or Space into a press of the touch-to-start button itself, so keys and pointer run
 * the same listeners, and does nothing while that control is hidden or a panel is shown.
 */
#include "scenes/StartKeys.h"

#include "engine/core/Input.h"
#include "engine/ui/Button.h"

namespace tovarin::scenes {

void StartKeys::Update() {
    using engine::Input;
    using engine::KeyCode;
    if (!Input::GetKeyDown(KeyCode::Return) && !Input::GetKeyDown(KeyCode::Space)) return;
    if (!touch || !touch->activeInHierarchy()) return;
    if ((policyPanel && policyPanel->activeInHierarchy()) || (exitPanel && exitPanel->activeInHierarchy())) return;
    if (auto* button = touch->GetComponent<engine::Button>()) button->Press();
}

}  // namespace tovarin::scenes
