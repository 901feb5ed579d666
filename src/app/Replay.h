#pragma once
// A recorded play: what the play's judgments depend on, frame by frame, so that playing it
// back judges every note as the live play did. Each frame keeps the engine's frame step (the
// clock's advance, which moves every timer and measures a finger's speed), the touches the
// frame's input held (id, phase, screen position), the keys pressed and released, the changes of
// the app's state that reached the game in it (focus lost or gained, suspended or resumed: the
// play pauses on them; the screen resized: the layout and the rays through the fingers follow
// it), and the play clock's reading (ChartLoader::ClockReading: the clock's milliseconds and the music's
// position, whatever clock fed them live, the sound device's included). The header keeps the
// chart and difficulty, a hash of the chart text, the screen size, the shared state at the
// play's first frame (offset, speed, lane length, accelerating approach and the rest), the game
// version and the play's result.
//
// The file is compact JSON:
//   {"format": "tovarin-replay", "version": 2, "game": "0.1.0", "recordedAt": <ms since 1970>,
//    "chart": "Demo/song", "difficulty": 2, "chartHash": "<16 hex>", "screen": [1280, 720],
//    "state": {...}, "result": {LastMark's fields},
//    "frames": [[stepNs, clockMs, musicTime, touches?, keysDown?, keysUp?, app?], ...]}
// where touches are [[id, "B"|"M"|"S"|"E"|"C", x, y], ...], keys are KeyCode names and app
// holds, in arrival order, "focusLost", "focusGained", "suspended", "resumed" and [width,
// height] for a resize; trailing empty lists are left out. Frame 1 is the play scene's first
// frame; "screen" is the size at its start. Version 1 (earlier builds) has no app list.
//
// A replay file holds that document compressed as one gzip stream (EncodeReplayFile); the files
// of earlier builds are the plain document, and DecodeReplayFile reads both, telling them apart
// by their first two bytes.
//
// A replay file is untrusted input: DecodeReplayFile refuses a file or an inflated text larger
// than kMaxReplayTextBytes and a cut-off or damaged stream, ParseReplay stops reading at the
// frame past kMaxReplayFrames and checks every field; each names the first problem after the
// file's name.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/ChartLoader.h"
#include "engine/core/Input.h"
#include "engine/storage/Result.h"
#include "judge/LastMark.h"

namespace tovarin::app {

inline constexpr std::string_view kGameVersion = "0.1.0";

struct ReplayTouch {
    int id = 0;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    engine::Vector2 position;
    bool operator==(const ReplayTouch&) const = default;
};

/// A change of the app's state that reached the game in a frame (engine::FocusEvent,
/// PauseEvent, ResizeEvent).
struct ReplayAppEvent {
    enum class Kind : std::uint8_t { FocusLost, FocusGained, Suspended, Resumed, Resized };
    Kind kind = Kind::FocusLost;
    int width = 0, height = 0;  ///< Resized: the screen's new size in pixels
    bool operator==(const ReplayAppEvent&) const = default;
};

struct ReplayFrame {
    std::int64_t stepNs = 0;
    ChartLoader::ClockReading clock;
    std::vector<ReplayTouch> touches;
    std::vector<engine::KeyCode> keysDown, keysUp;
    std::vector<ReplayAppEvent> appEvents;
    bool operator==(const ReplayFrame& o) const {
        return stepNs == o.stepNs && clock.milliseconds == o.clock.milliseconds && clock.musicTime == o.clock.musicTime &&
               touches == o.touches && keysDown == o.keysDown && keysUp == o.keysUp && appEvents == o.appEvents;
    }
};

/// The engine event a recorded app event stands for, and the recorded form of an engine event
/// (none for the kinds a replay does not keep).
engine::InputEvent ToInputEvent(const ReplayAppEvent& e);
std::optional<ReplayAppEvent> ToReplayAppEvent(const engine::InputEvent& e);

struct Replay {
    static constexpr int kFormatVersion = 2;
    static constexpr int kOldestFormatVersion = 1;  ///< still read
    std::string gameVersion{kGameVersion};
    std::int64_t recordedAtMs = 0;
    std::string chart;
    int difficulty = 0;
    std::string chartHash;
    int screenWidth = 0, screenHeight = 0;
    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    std::optional<LastMark> result;
    std::vector<ReplayFrame> frames;
};

/// Whether a recorded shared-state value stays the viewer's when the replay plays: the hit
/// feedback switches change no judgment, so a watch shows the feedback the viewer chose.
bool IsViewerSetting(std::string_view stateKey);

/// The hash of a chart text that a replay keeps (16 hex digits).
std::string ChartTextHash(std::string_view text);

/// The most a replay's text may hold: far beyond any play (a dense minute is under 600 KB), and
/// small enough that a hostile file cannot make the reader exhaust memory.
inline constexpr std::size_t kMaxReplayTextBytes = std::size_t{64} << 20;
/// The most frames a replay may hold: 1.5 million, about 3.5 hours at 120 frames a second,
/// far beyond any chart. The text limit alone does not bound memory: a frame of 8 bytes of text
/// costs over 100 bytes once read, so the reader counts frames as it parses and stops at the
/// first one past this.
inline constexpr std::size_t kMaxReplayFrames = 1'500'000;
/// The largest frame step and play-clock reading a replay may hold. The engine caps a frame
/// step at a third of a second and a play lasts minutes; within these bounds no sum of a
/// file's steps (at most kMaxReplayFrames) or clock arithmetic can overflow.
inline constexpr std::int64_t kMaxReplayFrameStepNs = std::int64_t{60} * 1'000'000'000;
inline constexpr std::int64_t kMaxReplayClockMs = std::int64_t{1'000'000'000'000};

/// The replay document as text (the plain JSON form).
std::string ReplayToText(const Replay& replay);
/// Reads a replay document; `sourceName` heads every error ("a.replay: frames[12][3]: ...").
/// A document of more than `maxFrames` frames is refused.
engine::Result<Replay> ParseReplay(std::string_view text, std::string_view sourceName,
                                   std::size_t maxFrames = kMaxReplayFrames);

/// The bytes of a replay file: the document compressed.
std::string EncodeReplayFile(const Replay& replay);
/// Reads the bytes of a replay file, compressed or plain; errors begin with `sourceName`.
engine::Result<Replay> DecodeReplayFile(std::string_view bytes, std::string_view sourceName,
                                        std::size_t maxFrames = kMaxReplayFrames);
/// Reads a replay file, compressed or plain (a clear error when it is missing or damaged).
engine::Result<Replay> LoadReplayFile(const std::string& path);

}  // namespace tovarin::app
