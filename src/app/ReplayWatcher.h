#pragma once
// Watching a replay inside the running game: an engine service beside the WatchBackend the
// game runs on. It takes a screen's request (state/ReplayWatch.h) at the end of a frame, reads
// the replay file and checks it against the installed chart; a damaged or mismatched file is
// refused with a toast and the player stays where they are. Otherwise it keeps what the player
// has (the shared state with their settings, the selection's focus, the last result), goes to
// the play screen through the scene's transition, and there puts in the recorded shared state
// (offset, speed, lane length, accelerating approach, ...) and switches the backend to the
// recording and the play clock to the recorded readings (ChartLoader::replayClock).
//
// The watch ends after the last recorded frame, when the player stops it, or when the play
// leaves its screen on its own. Then everything kept is put back and the screen that asked is
// loaded again; at the natural end the result reached is compared with the recorded one and a
// difference is told. Nothing is stored on the way: the recorder, the last result, the results
// screen and the settings see that a watch runs or that its screen is shown again.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "engine/core/Engine.h"
#include "judge/LastMark.h"
#include "judge/TimingAnalysis.h"

namespace tovarin::app {

class WatchBackend;

class ReplayWatcher final : public engine::EngineService {
public:
    /// How the last watch went, for tests and the log.
    struct Outcome {
        enum class Kind { Refused, Finished, Stopped, LeftEarly } kind = Kind::Refused;
        bool reproduced = false;  ///< Finished with the recorded result
        std::string message;      ///< why it was refused, or how the result differed
    };

    explicit ReplayWatcher(WatchBackend& backend);

    void OnStage(engine::FrameStage stage) override;
    void OnSceneUnloading(engine::Scene& scene) override;
    void OnSceneLoaded(engine::Scene& scene) override;
    void OnQuit() override;

    [[nodiscard]] bool watching() const { return phase_ == Phase::Watching; }
    [[nodiscard]] const std::optional<Outcome>& lastOutcome() const { return outcome_; }

private:
    enum class Phase { Idle, Starting, Watching, Returning };

    void TakeRequest(engine::Engine& eng);
    void Refuse(engine::Scene& scene, const std::string& toast, const std::string& why);
    void ApplyRecordedState() const;
    void Begin();
    /// Ends the watch: puts back what was kept and, with `load`, loads the screen that asked.
    void End(Outcome::Kind kind, bool load);
    void PutBack();

    WatchBackend& backend_;
    Phase phase_ = Phase::Idle;
    Replay replay_;
    std::string returnScene_;
    std::string pendingToast_;
    bool shownAgain_ = false;  // the screen that asked has been loaded again
    // What the player had before the watch.
    nlohmann::ordered_json sharedState_;
    std::optional<LastMark> lastMark_;
    std::vector<tovarin::JudgedHit> hits_;
    int hitsOffset_ = 0;  // the offset the kept hits were judged with
    int chosenNumber_ = 0, chosenDifficulty_ = 0, segmentDifficulty_ = 0;
    bool chosenCanStore_ = true;
    std::optional<Outcome> outcome_;
};

/// Wraps `backend` in the WatchBackend every run of the game uses; `out` points to it.
std::unique_ptr<engine::Backend> WrapForWatching(std::unique_ptr<engine::Backend> backend, WatchBackend*& out);

}  // namespace tovarin::app
