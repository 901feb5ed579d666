#pragma once
// The player's way to stop a replay that plays: Escape (a phone's back), or a press and its
// release on the play screen's stop control ("ReplayStop"), as a button takes a click. Used by
// the in-game watch (WatchBackend) and by `--replay` in a window (ReplayPlayer).

#include <array>
#include <functional>
#include <optional>
#include <set>

#include "engine/core/Input.h"

namespace tovarin::app {

class StopControl {
public:
    /// The control's screen rectangle ([x, y, width, height], origin lower left), when shown.
    using Area = std::function<std::optional<std::array<float, 4>>()>;

    /// Whether the player's event `e` asks to stop. `scale` takes its points (on the window) to
    /// the screen the game lays out for, where `area` is.
    bool Asks(const engine::InputEvent& e, const Area& area, engine::Vector2 scale);
    void Reset() { presses_.clear(); }

private:
    std::set<int> presses_;  // the fingers pressed on the control (the mouse: -1)
};

/// The stop control's rectangle on the running engine's active scene, when it shows one.
std::optional<std::array<float, 4>> ShownStopControl();

}  // namespace tovarin::app
