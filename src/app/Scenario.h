#pragma once
// A scripted play: the scene to start in, the shared state to set, input events at play-clock
// times or frame numbers, probes of triangle transforms and of interface objects, and when to
// stop. Read from a JSON
// file by ParseScenario; a scenario file is untrusted input, so every problem becomes an error
// naming the file and the key ("run.json: events[3].touch.phase: ...").
//
//   {"scene": "Playing", "frameRate": 120,
//    "state": {"choosedChart": "Demo/song", "difficulty": 2},
//    "events": [{"at": 1000, "touch": {"id": 0, "phase": "Began", "lane": {"triangle": 0, "side": 1, "x": 0.5}}},
//               {"at": 1040, "touch": {"id": 0, "phase": "Ended"}}],
//    "probes": [{"at": 1500, "triangle": 0}, {"frame": 30, "inScene": "Plots", "object": "Canvas/Back"}],
//    "until": {"scene": "Score"}}

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Vector.h"
#include "engine/storage/Result.h"

namespace tovarin::app {

/// A scene by name or by build index.
using SceneRef = std::variant<std::string, int>;

std::string DescribeScene(const SceneRef& scene);
/// A play-clock time for messages: "1000", "12.5".
std::string FormatMilliseconds(double ms);

/// Where a scripted finger is.
struct TouchPlace {
    enum class Kind {
        Keep,    ///< where the finger already is (its last place; the screen centre if none)
        Screen,  ///< a screen point in pixels, origin at the lower left
        Lane,    ///< a point of a triangle's judgment line, found in the frame the event fires
    };
    Kind kind = Kind::Keep;
    engine::Vector2 screen;
    int triangle = 0;
    int side = 0;      ///< 0 left, 1 lower, 2 right: the holder of that side's notes
    float x = 0;       ///< the lane point is at the holder's local x = 2 × x, on the line (z = 0)
    float dx = 0, dy = 0;  ///< pixels added to the lane point's screen position
};

struct ScenarioEvent {
    enum class Kind { Touch, Click, Key, Focus, Suspend, Set, Text, Resize };

    int index = 0;  ///< position in the file's events, for messages
    // When: exactly one of at / frame.
    std::optional<double> at;             ///< play-clock runTime (ms)
    std::optional<std::int64_t> frame;    ///< frame number (1 = the first frame)
    std::optional<SceneRef> inScene;      ///< count frames from this scene's first frame; wait for it
    int visit = 1;                        ///< with inScene: wait for the scene's visit-th load

    Kind kind = Kind::Touch;
    int touchId = 0;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    TouchPlace place;
    std::string click;  ///< UI object name or path
    engine::KeyCode key = engine::KeyCode::None;
    std::string text;  ///< typed into the focused input field, as a keyboard would (UTF-8)
    bool flag = false;  ///< focus: has focus; suspend: suspended
    int width = 0, height = 0;  ///< resize: the screen's new size in pixels
    std::string setObject;   ///< set: the slider, scroll bar or toggle (name or path)
    nlohmann::json setValue;  ///< set: a number (slider, scroll bar) or true/false (toggle)

    /// "events[3] (at 1000)", for messages.
    [[nodiscard]] std::string Describe() const;
};

/// A probe of a triangle (at a play-clock time) or of an object named as a click names it (at
/// a play-clock time or a frame number, optionally counted in a scene).
struct ScenarioProbe {
    int index = 0;  ///< position in the file's probes, for messages
    std::optional<double> at;
    std::optional<std::int64_t> frame;
    std::optional<SceneRef> inScene;
    int visit = 1;  ///< with inScene: wait for the scene's visit-th load
    int triangle = 0;
    std::optional<std::string> object;  ///< set for an object probe
};

struct ScenarioUntil {
    enum class Kind { Scene, At, Frames };
    Kind kind = Kind::Frames;
    SceneRef scene;
    int visit = 1;  ///< with a scene: stop at its visit-th load (the first scene's load is 1)
    double at = 0;
    std::int64_t frames = 0;
};

struct Scenario {
    static constexpr std::int64_t kDefaultMaxFrames = 500'000;

    std::string source;  ///< the file name, for messages
    SceneRef scene = 0;
    std::optional<std::pair<int, int>> screen;  ///< virtual screen size in pixels
    std::optional<int> frameRate;                ///< fixed virtual frame step, frames per second
    /// Shared-state values by name, in file order (checked against the table of settable values).
    std::vector<std::pair<std::string, nlohmann::json>> state;
    std::vector<ScenarioEvent> events;
    std::vector<ScenarioProbe> probes;
    std::optional<ScenarioUntil> until;
    std::int64_t maxFrames = kDefaultMaxFrames;
};

/// Parses a scenario document; `sourceName` heads every error message.
engine::Result<Scenario> ParseScenario(std::string_view text, std::string_view sourceName);
/// Reads and parses a scenario file.
engine::Result<Scenario> LoadScenarioFile(const std::string& path);

}  // namespace tovarin::app
