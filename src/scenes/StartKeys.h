#pragma once
// Desktop controls of the title screen: Return or Space does what a touch does, while the touch
// to start is offered and no panel covers it. The consent itself is never given by a key: the
// panel's buttons are pressed by pointer only. Escape (a phone's back button) asks whether to
// quit, as the quit control does, and closes that question again.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace tovarin::scenes {

class StartKeys final : public engine::Component {
public:
    /// The touch-to-start control, and the panels that block it while shown.
    engine::Handle<engine::GameObject> touch, policyPanel, exitPanel;
    /// The question before quitting.
    engine::Handle<engine::GameObject> quitPanel;

    void Update() override;
};

}  // namespace tovarin::scenes
