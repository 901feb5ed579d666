#include "app/ReplayPlayer.h"

#include <algorithm>
#include <cstdio>

#include "app/ReplayFeed.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/JsonRecord.h"
#include "judge/PlayData.h"

namespace tovarin::app {
namespace {

Scenario ScenarioOf(const Replay& r, const std::string& source) {
    Scenario s;
    s.source = source;
    s.scene = std::string("Playing");
    s.screen = std::pair{r.screenWidth, r.screenHeight};
    for (const auto& [key, value] : r.state.items())
        if (key != "choosedChart" && key != "difficulty" && !IsViewerSetting(key)) s.state.emplace_back(key, value);
    // The chart played is the one the header names and the hash belongs to.
    s.state.emplace_back("choosedChart", r.chart);
    s.state.emplace_back("difficulty", r.difficulty);
    ScenarioUntil until;
    until.kind = ScenarioUntil::Kind::Frames;
    until.frames = static_cast<std::int64_t>(r.frames.size());
    s.until = until;
    s.maxFrames = std::max<std::int64_t>(Scenario::kDefaultMaxFrames, until.frames + 1);
    return s;
}

}  // namespace

ReplayPlayer::ReplayPlayer(Replay replay, ScenarioSetup setup, std::string sourceName)
    : replay_(std::move(replay)), source_(std::move(sourceName)) {
    setup.frameStepNs = [this](std::int64_t frame) -> std::optional<std::int64_t> {
        if (frame < 1 || frame > static_cast<std::int64_t>(replay_.frames.size())) return std::nullopt;
        return replay_.frames[static_cast<std::size_t>(frame - 1)].stepNs;
    };
    setup.input = [this](std::int64_t frame, std::vector<engine::InputEvent>& out) { AppendRecordedInput(replay_, frame, out); };
    runner_ = std::make_unique<ScenarioRunner>(ScenarioOf(replay_, source_), std::move(setup));
}

ReplayPlayer::~ReplayPlayer() {
    runner_.reset();
    ChartLoader::replayClock = nullptr;
}

bool ReplayPlayer::Start() {
    if (refused_) return false;
    if (!runner_->Start()) return false;
    if (const std::string why = ChartRefusal(replay_); !why.empty()) {
        refused_ = true;
        report_ = runner_->report();
        report_.stopped = "error";
        report_.message = source_ + ": refused: " + why;
        return false;
    }
    // The statics were reset by the run's start; from here the play clock reads the recording.
    ChartLoader::replayClock = [this]() { return RecordedClock(replay_, runner_->engine().time().frameCount); };
    return true;
}

bool ReplayPlayer::Step() {
    if (refused_) return false;
    if (!runner_->Step()) {
        Check();
        return false;
    }
    return true;
}

void ReplayPlayer::Check() {
    if (checked_ || !runner_->stopped()) return;
    checked_ = true;
    report_ = runner_->report();
    // A replay writes no LastMark.json: the report's result is the replayed play's own.
    if (PlayData::LM) report_.lastMark = engine::ToJsonValue(*PlayData::LM);
    if (report_.stopped != "until" || !replay_.result) return;
    if (!PlayData::LM || *PlayData::LM != *replay_.result) {
        mismatch_ = true;
        const std::string got = PlayData::LM ? std::to_string(PlayData::LM->scoreint) : "none";
        report_.message = source_ + ": the replay did not reproduce the recorded play (score " + got + ", recorded " +
                          std::to_string(replay_.result->scoreint) + ")";
    }
}

const ScenarioReport& ReplayPlayer::report() const { return refused_ || checked_ ? report_ : runner_->report(); }

const ScenarioReport& ReplayPlayer::Run() {
    if (Start())
        while (Step()) {
        }
    return report();
}

int ReplayPlayer::ExitCode() const {
    if (refused_) return 2;
    if (mismatch_) return 1;
    return runner_->ExitCode();
}

ScenarioReport RefusedReplayReport(std::string message) {
    ScenarioReport report;
    report.stopped = "error";
    report.message = std::move(message);
    return report;
}

int RunReplayFile(const std::string& replayPath, const std::string& reportPath, ScenarioSetup setup) {
    auto replay = LoadReplayFile(replayPath);
    if (!replay) return WriteScenarioReport(RefusedReplayReport(replay.error()), 2, reportPath);
    ReplayPlayer player(std::move(*replay), std::move(setup), replayPath);
    const ScenarioReport& report = player.Run();
    return WriteScenarioReport(report, player.ExitCode(), reportPath);
}

}  // namespace tovarin::app
