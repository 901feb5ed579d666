#pragma once
// The look of an on/off switch: when its toggle changes, both knob pictures ("On" and "Off")
// slide to the knob's place for the new state over 0.3 s, the "On" picture fades in or out,
// and the label "Display" reads "ON" or "OFF". Nothing moves when the switch is created; the
// first change does, including the settings screen switching it on as it loads.
//
// The knob places are anchored positions in the switch (x, y; z is not used by the
// interface): element 0 when off, element 1 when on.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class Image;
class Text;
class Toggle;
}  // namespace engine

class ToggleAnim : public engine::Component {
public:
    static constexpr float kDuration = 0.3f;

    engine::Handle<engine::Toggle> toggle;
    engine::Handle<engine::Image> On;
    engine::Handle<engine::Image> Off;
    engine::Handle<engine::Text> text;
    std::array<engine::Vector3, 2> Positions{};

    /// Takes the toggle of this object or of its parent, the children "On", "Off" and
    /// "Display", and listens to the toggle.
    void Awake() override;
    void OnToggleValueChanged(bool isOn);

private:
    void Slide(engine::Image& knob, engine::Vector3 to);
};
