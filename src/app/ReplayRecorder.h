#pragma once
// Records every real play as a Replay (see Replay.h) and keeps it in the data folder's
// "replays/" (state/ReplayFiles.h). An engine service: it starts with each load of the play
// scene ("Playing") unless auto play is on or a replay is being played, takes the shared state
// at the scene's first frame, and at the end of every frame keeps the frame's step, input, the
// focus, suspension and resize events that reached the game, and the play-clock reading. When
// the play scene gives way to the results screen ("Score"), the play was finished: the
// recording is handed to a worker thread that writes it there (and prunes), so the results
// screen opens without waiting; once it is kept, ReplayWatch::lastPlayReplay names it (or
// ReplayWatch::lastPlayStoreFailed tells that it could not be). A play left any other way (back
// to the selection, quit) is not kept. At quit the recorder waits for a store in flight.
//
// It reads what the frame step already holds and changes nothing, so it cannot alter a
// judgment.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "app/ReplayStore.h"
#include "engine/core/Engine.h"

namespace tovarin::app {

class ReplayRecorder final : public engine::EngineService {
public:
    /// `folder` is the data folder; replays go to its "replays/".
    explicit ReplayRecorder(std::filesystem::path dataFolder);

    void OnStage(engine::FrameStage stage) override;
    void OnSceneLoaded(engine::Scene& scene) override;
    void OnQuit() override { WaitForStores(); }

    /// Blocks until every replay handed to the worker is kept (or failed) and makes the outcome
    /// known as the next frame would. Scenario runs call it after each frame so that they run
    /// the same on any machine.
    void WaitForStores();
    /// Runs on the worker before each store (tests hold a store in flight with it).
    void SetBeforeEachStore(std::function<void()> hook) { store_.SetBeforeEachStore(std::move(hook)); }

    /// The replay file of the last finished play, once stored.
    [[nodiscard]] const std::optional<std::filesystem::path>& lastStored() const { return lastStored_; }
    /// Why the last finished play's replay could not be stored; empty after a good store.
    [[nodiscard]] const std::string& lastError() const { return lastError_; }
    [[nodiscard]] std::filesystem::path folder() const;
    /// A copy of the play being recorded (for tests).
    [[nodiscard]] Replay recording() const;
    /// Frames recorded of the play being recorded.
    [[nodiscard]] std::size_t framesKept() const { return replay_.frames.size(); }

private:
    void BeginRecording(engine::Engine& eng);
    /// Room for the whole play, once the chart's length is known.
    void ReserveForChart(const engine::Engine& eng, const ChartLoader& loader);
    void KeepFrame(engine::Engine& eng);
    void Finish();
    /// Takes the outcome of the stores the worker has finished.
    void Collect();
    void Release();

    std::filesystem::path dataFolder_;
    Replay replay_;
    bool armed_ = false;      // the play scene was loaded; the recording starts at its first frame
    bool recording_ = false;
    std::int64_t lastUnscaledNs_ = 0;
    std::int64_t stepNs_ = 0;  // this frame's step
    std::vector<ReplayTouch> touches_;     // every frame's touches, one frame after the other
    std::vector<std::size_t> touchEnds_;   // per frame: the end of its touches in touches_
    int screenWidth_ = 0, screenHeight_ = 0;  // the screen's size as the recording has it
    bool resizedBetweenFrames_ = false;
    std::optional<std::filesystem::path> lastStored_;
    std::string lastError_;
    ReplayStore store_;
    std::uint64_t awaited_ = 0;  // the store whose outcome the results screen waits for
};

}  // namespace tovarin::app
