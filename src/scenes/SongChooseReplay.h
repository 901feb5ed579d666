#pragma once
// The selection screen's "BestReplay" control: the best kept replay of the chart and
// difficulty in focus (replays::BestOf), "最佳回放" with its score, on the lower left corner of
// the panel's picture. It is shown only while such a replay is kept and the chart may be
// played, looked up again whenever the focus or the difficulty changes; a tap asks for a watch
// of it that returns to the selection with the same focus.

#include "engine/core/Vector.h"

namespace engine {
class Button;
class GameObject;
class Scene;
}  // namespace engine

namespace tovarin::scenes {

/// The control's centre from the panel's centre and its size, in the panel's design units.
inline constexpr engine::Vector2 kBestReplayAt{-155, 0};
inline constexpr engine::Vector2 kBestReplaySize{240, 44};

/// Adds the control to the overlay canvas `canvas`; `play` is the play button, whose state
/// tells whether the chart in focus may be played. Returns the control, for the layout to
/// place beside the panel.
engine::GameObject& AddBestReplayControl(engine::Scene& s, engine::GameObject& canvas, engine::Button& play);

}  // namespace tovarin::scenes
