#pragma once
// A control that taps when it is pressed, not when it is let go, so a tap's time is the
// moment the finger lands (a button's click would come a press's length late). Space taps
// too, while the pad is interactable. Used for the calibration's "GuideTap".

#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

class TapPad : public engine::Selectable, public engine::IPointerClickHandler {
public:
    engine::UIEvent<> onTap;
    /// Space taps this pad too (one pad of a screen should take it).
    bool takesSpace = true;

    void Update() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    /// The press has tapped already; accepting the click lets the event system record it.
    void OnPointerClick(engine::PointerEventData&) override {}
};
