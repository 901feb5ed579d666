#pragma once
// The results screen's "watch replay" control, "ReplayButton": beside the timing control at
// the bottom of the results panel (it follows the panel's place and fade), shown once the
// replay of the play just finished is kept (ReplayWatch::lastPlayReplay, stored by a worker
// while the screen opens; none after auto play). A failed store is told with a toast. The
// control asks for a watch of that replay that returns to this screen.

#include "engine/core/Vector.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace tovarin::scenes {

/// The control's box in the results panel's design units (kScorePanelSize).
inline constexpr engine::Vector2 kReplayControlAt{-30, -214};
inline constexpr engine::Vector2 kReplayControlSize{200, 46};

void AddReplayControl(engine::Scene& s, engine::GameObject& canvas, engine::GameObject& results);

}  // namespace tovarin::scenes
