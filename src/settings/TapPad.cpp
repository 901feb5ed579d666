/*
 * Fires onTap on a pointer press or the Space key, only while the pad is interactable.
 */
#include "settings/TapPad.h"

#include "engine/core/Input.h"

void TapPad::Update() {
    if (takesSpace && IsInteractable() && engine::Input::GetKeyDown(engine::KeyCode::Space)) onTap.Invoke();
}

void TapPad::OnPointerDown(engine::PointerEventData& e) {
    engine::Selectable::OnPointerDown(e);
    if (IsInteractable()) onTap.Invoke();
}
