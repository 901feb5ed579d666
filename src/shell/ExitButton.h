#pragma once
// A control that quits the game: when created it binds the click of the Button on its own
// object to the application's quit.

#include "engine/core/Component.h"

class ExitButton : public engine::Component {
public:
    void Awake() override;
    /// Ends the application (at the end of the frame).
    void Quit();
};
