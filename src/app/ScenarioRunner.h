#pragma once
// Plays a Scenario: builds the engine on a ScenarioBackend (virtual clock, scripted input)
// around a headless or real backend, loads the first scene, sets the shared state, then runs
// frames, firing each event once in the first frame that is due and taking the probes, until
// the scenario's stop condition, a quit, or the frame limit. The result is a ScenarioReport.
//
// Timing rules (the replay format relies on them):
//  - An event with "at" fires in the first frame whose play-clock runTime (the value the chart
//    loader computes in that frame) is at least "at", before input is read; "at" counts only
//    while a chart is playing (after the loader's 120-frame start-up wait).
//  - An event with "frame" fires in frame number "frame" (the first frame is 1), or, with
//    "inScene", in that frame of the scene named or of that build index (its first frame is
//    1; with "visit", of its visit-th load); such an event waits for the scene.
//  - Events due in the same frame fire in file order. A click presses its finger in the frame
//    it fires and lifts it in the next; a key is held for one frame.
//  - A probe is taken at the end of the first frame whose runTime is at least its "at", or of
//    frame number "frame" (counted, with "inScene", from that scene's first frame).
//  - until "scene" stops after the first frame of that scene, "at" after the first frame whose
//    runTime reached it, "frames" after that many frames.
//
//   ScenarioRunner runner(*LoadScenarioFile("run.json"), setup);
//   const ScenarioReport& report = runner.Run();

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Scenario.h"
#include "app/ScenarioReport.h"
#include "engine/core/Backend.h"
#include "engine/runtime/Runtime.h"

namespace tovarin::app {

class ScenarioBackend;
class WatchBackend;
class JudgmentSubscription;

struct ScenarioSetup {
    std::filesystem::path dataFolder;
    engine::ContentRoots content;
    /// Screen size when the scenario gives none.
    int defaultWidth = 1280, defaultHeight = 720;
    /// Fixed frame step (frames per second) when the scenario gives none; 0 follows the game's
    /// target frame rate.
    int frameRate = 0;
    /// Makes the backend the scenario runs in, for a screen of the given size; empty makes a
    /// headless one.
    std::function<std::unique_ptr<engine::Backend>(int width, int height)> makeBackend;
    /// Registers further scenes after the game's own (tests of the runner use it).
    std::function<void(engine::SceneManager&)> extraScenes;
    /// The clock's step for each frame, overriding the frame rate where it gives one (replays,
    /// and tests that play at an irregular frame rate).
    std::function<std::optional<std::int64_t>(std::int64_t frame)> frameStepNs;
    /// Further input for each frame (the first is 1), after the scenario's own events.
    std::function<void(std::int64_t frame, std::vector<engine::InputEvent>& out)> input;
    /// Paces the virtual clock to real time (a replay watched in the window).
    bool realTime = false;
    /// After each frame, waits for a replay being stored on the recorder's worker (see
    /// ReplayRecorder), so that the next frame sees it kept whatever the machine's speed, as
    /// if it had been stored in the frame it was handed over. Tests of a store in flight turn
    /// it off.
    bool waitForReplayStores = true;
    /// Where the run's sound goes; empty keeps the silent device on the virtual clock.
    std::function<std::unique_ptr<engine::AudioDevice>()> makeAudioDevice;
};

class ScenarioRunner {
public:
    ScenarioRunner(Scenario scenario, ScenarioSetup setup);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    /// Resets the game's statics, builds the engine, loads the first scene and applies the
    /// state. False when the run cannot start (the report says why).
    bool Start();
    /// Runs one frame; false once the run has stopped (the report is then complete).
    bool Step();
    /// Start (if not yet) and Step until stopped; returns the report.
    const ScenarioReport& Run();
    /// Ends the run now as if its stop condition had been met, completing the report (for a
    /// caller that steps the run and watches the play itself).
    void Finish() { Stop("until"); }

    [[nodiscard]] bool stopped() const { return stopped_; }
    [[nodiscard]] const ScenarioReport& report() const { return report_; }
    /// 0 when the run reached its stop condition or the game quit; 1 otherwise.
    [[nodiscard]] int ExitCode() const;
    /// The running engine; valid between Start and destruction.
    [[nodiscard]] engine::Engine& engine() { return runtime_->engine(); }
    [[nodiscard]] engine::Runtime& runtime() { return *runtime_; }

private:
    /// When the scenario names a chart: the values the selection screen sets with it that the
    /// scenario leaves out (the song's title and level from the catalogue), so that a preview
    /// looks as the game does.
    void FillChartDetails();
    struct Finger {
        engine::Vector2 position;
        bool down = false;
    };
    struct PendingClick {
        int eventIndex = 0;
        int fingerId = 0;
        engine::Vector2 point;
        std::string target;
        std::vector<const engine::GameObject*> chain;
        std::int64_t checkAfterFrame = 0;
    };

    void EmitEvents(std::vector<engine::InputEvent>& out);
    bool IsDue(const ScenarioEvent& e, std::optional<float> upcomingRunTime) const;
    /// At the end of a frame: whether the probe is due now.
    bool ProbeIsDue(const ScenarioProbe& p, std::optional<float> runTime) const;
    void Fire(const ScenarioEvent& e, std::vector<engine::InputEvent>& out);
    /// A `set` event: moves a slider or scroll bar, or switches a toggle, through its own setter.
    void SetControl(engine::Scene& scene, const ScenarioEvent& e);
    void AfterFrame();
    void CheckClicks();
    void Stop(std::string reason, std::string message = {});
    void Fail(std::string message) { Stop("error", std::move(message)); }
    void Complete();
    [[nodiscard]] bool SceneMatches(const SceneRef& ref) const;
    /// How many times the scene has been loaded so far.
    [[nodiscard]] int VisitsOf(const SceneRef& ref) const;
    [[nodiscard]] std::int64_t frame() const;

    Scenario scenario_;
    ScenarioSetup setup_;
    std::unique_ptr<engine::Runtime> runtime_;
    ScenarioBackend* backend_ = nullptr;
    WatchBackend* watch_ = nullptr;  // around backend_: takes a watch's stop control itself
    std::unique_ptr<JudgmentSubscription> judgments_;
    ScenarioReport report_;
    std::vector<bool> fired_;
    std::vector<bool> probed_;
    std::vector<engine::InputEvent> nextFrame_;  // releases of this frame's clicks and keys
    std::vector<PendingClick> clicks_;
    std::map<int, Finger> fingers_;
    std::string sceneName_;
    int sceneBuildIndex_ = -1;
    std::int64_t sceneFirstFrame_ = 1;
    std::map<std::string, int> visits_;  ///< loads per scene name and per "#" + build index
    std::filesystem::path lastMarkPath_;
    std::optional<std::filesystem::file_time_type> lastMarkBefore_;
    bool started_ = false;
    bool stopped_ = false;
};

/// Runs a scenario file with the program's options and writes the report (to `reportPath`,
/// or to standard output when it is empty). Returns the exit code: 0 done, 1 the run failed
/// or hit the frame limit, 2 the scenario could not be read.
int RunScenarioFile(const std::string& scenarioPath, const std::string& reportPath, ScenarioSetup setup);
/// Tells the report's warnings and message on standard error and writes the report (to
/// `reportPath`, or standard output when it is empty); returns `code`, or 1 when the report
/// cannot be written.
int WriteScenarioReport(const ScenarioReport& report, int code, const std::string& reportPath);

}  // namespace tovarin::app
