/*
 * Tracks which pointers hold a control down and tints its graphic to match. Presses, releases and
 * switches update the state and call ApplyTint, which derives the colour afresh from currentState;
 * LateUpdate repeats this to catch changes from outside.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTint(); }

void Selectable::OnDisable() {
    // Forgets held pointers, so the control does not come back pressed when enabled again.
    pressedBy_.clear();
    ApplyTint();
}

void Selectable::LateUpdate() { ApplyTint(); }  // canvas groups change without telling anyone

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    if (!value) pressedBy_.clear();
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && ResolveCanvasGroups(gameObject()).interactable;
}

SelectionState Selectable::currentState() const {
    // Tested first, so a control disabled while held shows as disabled, not pressed.
    if (!IsInteractable()) return SelectionState::Disabled;
    return isPressed() ? SelectionState::Pressed : SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    pressedBy_.insert(e.pointerId);
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    // Runs even when not interactable; erasing an id that was never stored does nothing.
    pressedBy_.erase(e.pointerId);
    ApplyTint();
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    switch (currentState()) {
        case SelectionState::Normal: g->SetTint(colors.normalColor); break;
        case SelectionState::Pressed: g->SetTint(colors.pressedColor); break;
        case SelectionState::Disabled: g->SetTint(colors.disabledColor); break;
    }
}

}  // namespace engine
