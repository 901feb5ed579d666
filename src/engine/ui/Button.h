#pragma once
// A push button: onClick runs when a pointer goes down and up on it (the hit may be on a
// child, such as its label) while it is interactable.

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    /// Clicks from code (keyboard, gamepad, tests): runs onClick when interactable; returns
    /// whether it ran.
    bool Press();
};

}  // namespace engine
