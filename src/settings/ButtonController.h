#pragma once
// Step buttons of a slider: each adds its number (set on the button) to the slider's value.
// The slider clamps, so a step past an end leaves it at the end.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Slider;
}

class ButtonController : public engine::Component {
public:
    engine::Handle<engine::Slider> sl;

    /// Value += Number.
    void Add(int Number);
    /// Value += Number / 100, for sliders from 0 to 1.
    void AddFloat(float Number);
};
