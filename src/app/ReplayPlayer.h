#pragma once
// Plays a Replay back through the scenario runner: the play scene on the recorded screen with
// the recorded shared state, each frame stepping the virtual clock by the recorded step,
// feeding the recorded touches and keys as input events and the recorded reading to the play
// clock (ChartLoader::replayClock), for the recorded number of frames. Nothing is recorded and
// no result is stored while it plays.
//
// Before the first frame the chart the replay names is read and its hash compared: a replay of
// another version of the chart is refused. After the last frame the play's result is compared
// with the recorded one; a difference is an error of the run (a replay never passes for a play
// it does not reproduce).

#include <memory>
#include <string>

#include "app/Replay.h"
#include "app/ScenarioRunner.h"

namespace tovarin::app {

class ReplayPlayer {
public:
    ReplayPlayer(Replay replay, ScenarioSetup setup, std::string sourceName = "replay");
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// Builds the run and checks the chart; false when the replay is refused (the report's
    /// message says why).
    bool Start();
    /// One frame; false once the replay has ended.
    bool Step();
    /// Start and Step to the end; returns the report.
    const ScenarioReport& Run();
    [[nodiscard]] const ScenarioReport& report() const;
    /// 0 when the replay ran and reproduced the recorded result; 1 when it ran but did not;
    /// 2 when it was refused.
    [[nodiscard]] int ExitCode() const;
    [[nodiscard]] ScenarioRunner& runner() { return *runner_; }

private:
    void Check();

    Replay replay_;
    std::string source_;
    std::unique_ptr<ScenarioRunner> runner_;
    ScenarioReport report_;  // the refusal, or the finished run's report with its checks
    bool refused_ = false;
    bool checked_ = false;
    bool mismatch_ = false;
};

/// The report of a replay refused before it played (stopped "error", `message`).
ScenarioReport RefusedReplayReport(std::string message);

/// Reads a replay file and plays it with the program's options, writing the report (to
/// `reportPath`, or standard output when empty). Returns ReplayPlayer's exit code, or 2 when
/// the file cannot be read (its report then says why).
int RunReplayFile(const std::string& replayPath, const std::string& reportPath, ScenarioSetup setup);

}  // namespace tovarin::app
