#pragma once
// Desktop controls of the selection screen, on "Main Camera" beside the wheel: the mouse wheel
// and the Up/Down keys step the focus like the arrows (one song per notch or press; a
// touchpad's small deltas add up), Left/Right choose the previous or next difficulty of the
// focused song, and Return or Space presses "Canvas/ToPlay" when it may be pressed. Nothing
// Escape presses "Canvas/Back", the way back to the chapters. Nothing
// moves while the choice is frozen (CanStore false: a chart is starting).

#include "engine/core/Component.h"

class WheelKeys : public engine::Component {
public:
    void Update() override;

private:
    float scrollCarry_ = 0;  ///< scroll not yet turned into a step, in notches
};
