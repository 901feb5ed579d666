#pragma once
// The title screen's frame rate, and a direct way into the main menu without any transition.

#include "engine/core/Component.h"

class StartGame : public engine::Component {
public:
    static constexpr int kFrameRate = 60;
    static constexpr const char* kMainScene = "Main";

    /// Sets the target frame rate to kFrameRate.
    void Start() override;
    /// Loads "Main" at once (at the end of the frame), without sound or cover.
    void Begining();
};
