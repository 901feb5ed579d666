#pragma once
// What playing a Replay back needs from it, frame by frame, wherever it is played: headless or
// in a window (ReplayPlayer), or watched inside the running game. Frame 1 is the play scene's
// first frame.

#include <cstdint>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "engine/core/Input.h"

namespace tovarin::app {

/// Appends the input events that make the engine's input state hold what recorded frame `frame`
/// held, and the frame's focus, suspension and resize events (nothing outside the recording).
/// Whoever plays the replay makes a resize the screen's size (the scenario runner does).
void AppendRecordedInput(const Replay& replay, std::int64_t frame, std::vector<engine::InputEvent>& out);

/// The play-clock reading of recorded frame `frame`, held at the first or last frame outside
/// the recording.
[[nodiscard]] ChartLoader::ClockReading RecordedClock(const Replay& replay, std::int64_t frame);

/// Why the replay cannot be played as it was recorded with the installed content (its chart is
/// missing or has changed since); empty when it can.
[[nodiscard]] std::string ChartRefusal(const Replay& replay);

}  // namespace tovarin::app
