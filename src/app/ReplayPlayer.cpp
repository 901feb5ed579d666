#include "app/ReplayPlayer.h"

#include <algorithm>
#include <cstdio>

#include "app/ReplayFeed.h"
#include "app/StopControl.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/JsonRecord.h"
#include "judge/PlayData.h"
#include "scenes/PlayReplayBadge.h"
#include "state/ReplayWatch.h"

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

/// Around the backend a replay plays in: the player's Escape, or a press and release on the stop
/// control, ends the replay as closing the window does (the scenario's backend passes a quit on
/// and drops the player's other input).
class StopOnRequest final : public engine::Backend {
public:
    explicit StopOnRequest(std::unique_ptr<engine::Backend> inner) : inner_(std::move(inner)) {}
    [[nodiscard]] const engine::Clock& clock() const override { return inner_->clock(); }
    void WaitUntil(std::int64_t deadlineNs) override { inner_->WaitUntil(deadlineNs); }
    void PollEvents(std::vector<engine::InputEvent>& out) override {
        const std::size_t first = out.size();
        inner_->PollEvents(out);
        if (!engine::Engine::HasCurrent()) return;
        // The player's points are on the window, the control on the screen the game lays out for.
        const engine::Vector2 scale{static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(1, screenWidth())),
                                    static_cast<float>(engine::Screen::height()) / static_cast<float>(std::max(1, screenHeight()))};
        bool stop = false;
        for (std::size_t i = first; i < out.size(); ++i) stop = stop_.Asks(out[i], ShownStopControl, scale) || stop;
        if (stop) out.emplace_back(engine::QuitEvent{});
    }
    void Render(engine::Scene& scene) override { inner_->Render(scene); }
    [[nodiscard]] int screenWidth() const override { return inner_->screenWidth(); }
    [[nodiscard]] int screenHeight() const override { return inner_->screenHeight(); }
    [[nodiscard]] float dpi() const override { return inner_->dpi(); }
    [[nodiscard]] bool isHeadless() const override { return inner_->isHeadless(); }
    void SetTargetFrameRate(int framesPerSecond) override { inner_->SetTargetFrameRate(framesPerSecond); }
    void RequestScreenSize(int width, int height) override { inner_->RequestScreenSize(width, height); }

private:
    std::unique_ptr<engine::Backend> inner_;
    StopControl stop_;
};

}  // namespace

ReplayPlayer::ReplayPlayer(Replay replay, ScenarioSetup setup, std::string sourceName)
    : replay_(std::move(replay)), source_(std::move(sourceName)) {
    setup.frameStepNs = [this](std::int64_t frame) -> std::optional<std::int64_t> {
        if (frame < 1 || frame > static_cast<std::int64_t>(replay_.frames.size())) return std::nullopt;
        return replay_.frames[static_cast<std::size_t>(frame - 1)].stepNs;
    };
    setup.input = [this](std::int64_t frame, std::vector<engine::InputEvent>& out) { AppendRecordedInput(replay_, frame, out); };
    setup.makeBackend = [make = std::move(setup.makeBackend)](int width, int height) -> std::unique_ptr<engine::Backend> {
        return std::make_unique<StopOnRequest>(make ? make(width, height) : std::make_unique<engine::HeadlessBackend>(width, height));
    };
    runner_ = std::make_unique<ScenarioRunner>(ScenarioOf(replay_, source_), std::move(setup));
}

ReplayPlayer::~ReplayPlayer() {
    runner_.reset();
    ChartLoader::replayClock = nullptr;
    ReplayWatch::active = false;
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
    // The play screen says that it shows a replay, with the stop control, as in a watch (and
    // again should the recording leave and reload it).
    ReplayWatch::active = true;
    scenes::AddReplayBadge(runner_->engine().activeScene());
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
