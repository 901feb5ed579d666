/*
 * Serves a recording to whatever plays it, looked up by one-based frame number and with no state
 * kept here. ReplayPlayer asks for the refusal reason once its run has started, and only then
 * makes the recorded clock the play clock. Input and clock stay in step because both are looked up
 * by frame number.
 */
#include "app/ReplayFeed.h"

#include <algorithm>
#include <optional>

#include "engine/storage/ContentStore.h"

namespace tovarin::app {

void AppendRecordedInput(const Replay& replay, std::int64_t frame, std::vector<engine::InputEvent>& out) {
    if (frame < 1 || frame > static_cast<std::int64_t>(replay.frames.size())) return;
    const ReplayFrame& f = replay.frames[static_cast<std::size_t>(frame - 1)];
    // The input state makes the same touches of these: a finger not moved stays Stationary.
    for (const ReplayTouch& t : f.touches)
        if (t.phase != engine::TouchPhase::Stationary) out.emplace_back(engine::TouchEvent{t.id, t.phase, t.position});
    // Presses go before releases, so a key in both lists ends the frame released.
    for (engine::KeyCode k : f.keysDown) out.emplace_back(engine::KeyEvent{k, true});
    for (engine::KeyCode k : f.keysUp) out.emplace_back(engine::KeyEvent{k, false});
    // Focus, suspension and resizes reach the game in the frame they reached the live play.
    for (const ReplayAppEvent& e : f.appEvents) out.push_back(ToInputEvent(e));
}

ChartLoader::ClockReading RecordedClock(const Replay& replay, std::int64_t frame) {
    // std::clamp below needs its upper bound to be at least 1.
    if (replay.frames.empty()) return {};
    const auto last = static_cast<std::int64_t>(replay.frames.size());
    // With 3 frames, frame 0 reads index 0 and frame 5 reads index 2.
    return replay.frames[static_cast<std::size_t>(std::clamp<std::int64_t>(frame, 1, last) - 1)].clock;
}

// Each reason is a clause that ReplayPlayer::Start puts after "refused: ".
std::string ChartRefusal(const Replay& replay) {
    const std::string path = ChartLoader::ChartFilePath(replay.chart, replay.difficulty);
    const std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) return "the chart \"" + replay.chart + "\" (" + path + ") it was recorded on is not installed";
    if (ChartTextHash(*text) != replay.chartHash)
        return "it was recorded on another version of the chart \"" + replay.chart + "\" (" + path +
               " has changed since); it would not play as recorded";
    return {};
}

}  // namespace tovarin::app
