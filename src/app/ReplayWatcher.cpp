/*
 * Plays a stored replay inside the running game and then returns to the screen it was asked from.
 * OnStage takes a request at the end of a frame; TakeRequest checks it, saves the player's own
 * values and asks for the play scene. The scene hooks then put the recorded state and clock in
 * place, and End restores the saved values and heads back. phase_ ties these steps together, going
 * from Idle through Starting, Watching and Returning to Idle, and each hook acts according to it.
 */
#include "app/ReplayWatcher.h"

#include <filesystem>

#include "app/ReplayFeed.h"
#include "app/ReplayPlayer.h"
#include "app/ScenarioObjects.h"
#include "app/SharedStateFields.h"
#include "app/WatchBackend.h"
#include "chart/ChartLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "judge/PlayData.h"
#include "select/Chosen.h"
#include "select/DifficulttiesSegments.h"
#include "shell/ToScene.h"
#include "state/ReplayWatch.h"
#include "state/StaticThings.h"

namespace tovarin::app {
namespace {

constexpr std::string_view kPlayScene = "Playing";
constexpr float kToastSeconds = 3;

void Toast(engine::Scene& scene, const std::string& text) {
    if (engine::GameObject* g = scene.FindIncludingInactive("GameController"))
        if (auto* state = g->GetComponent<StaticThings>()) state->SendMessage(text, kToastSeconds);
}

// An unknown key or a value that fails its check is skipped on its own; the other values are still
// set.
void SetSharedState(const nlohmann::ordered_json& values) {
    for (const auto& [key, value] : values.items())
        if (const SharedStateField* f = FindSharedStateField(key); f && CheckSharedStateValue(*f, value).empty())
            SetSharedStateValue(*f, value);
}

}  // namespace

// `out` does not own the backend: it points into the returned object and is valid only while that
// lives.
std::unique_ptr<engine::Backend> WrapForWatching(std::unique_ptr<engine::Backend> backend, WatchBackend*& out) {
    auto watch = std::make_unique<WatchBackend>(std::move(backend));
    out = watch.get();
    return watch;
}

ReplayWatcher::ReplayWatcher(WatchBackend& backend) : backend_(backend) {}

void ReplayWatcher::OnStage(engine::FrameStage stage) {
    if (stage != engine::FrameStage::EndFrame || !engine::Engine::HasCurrent()) return;
    engine::Engine& eng = engine::Engine::Current();
    switch (phase_) {
        case Phase::Idle:
            if (ReplayWatch::request) TakeRequest(eng);
            break;
        case Phase::Starting: break;
        case Phase::Watching:
            // A stop asked for in the frame the replay finishes counts as Stopped, so its result
            // is not compared.
            if (backend_.stopAsked()) End(Outcome::Kind::Stopped, true);
            else if (backend_.finished()) End(Outcome::Kind::Finished, true);
            break;
        case Phase::Returning:
            // The screen shown again has run its first frame (its Start read what it needed).
            if (eng.activeScene().name() == returnScene_ && shownAgain_) {
                ReplayWatch::returning = false;
                ReplayWatch::selectionDifficulty.reset();
                phase_ = Phase::Idle;
            }
            break;
    }
    ReplayWatch::request.reset();  // a request made while a watch runs is not kept for later
}

// Runs before phase_ or any saved value changes, so a refused request leaves the watcher Idle on
// the same screen.
void ReplayWatcher::Refuse(engine::Scene& scene, const std::string& toast, const std::string& why) {
    engine::Log::Error("cannot watch the replay: " + why);
    outcome_ = Outcome{Outcome::Kind::Refused, false, why};
    Toast(scene, toast);
}

void ReplayWatcher::TakeRequest(engine::Engine& eng) {
    // A copy, because the reset on the next line destroys the original.
    const ReplayWatch::Request request = *ReplayWatch::request;
    ReplayWatch::request.reset();
    engine::Scene& scene = eng.activeScene();
    // A file pruned or removed since it was offered is gone, not damaged.
    if (std::error_code ec; !std::filesystem::exists(request.file, ec))
        return Refuse(scene, "无法播放回放：回放已不存在", request.file.string() + ": the file no longer exists");
    auto replay = LoadReplayFile(request.file.string());
    if (!replay) return Refuse(scene, "无法播放回放：回放文件已损坏", replay.error());
    // Without a chart in the request this check is skipped, and the difficulty with it.
    if (request.chart && (replay->chart != *request.chart || replay->difficulty != request.difficulty))
        return Refuse(scene, "无法播放回放：回放文件与所选谱面不符",
                      request.file.string() + ": it holds a play of \"" + replay->chart + "\" at difficulty " +
                          std::to_string(replay->difficulty) + ", not of the chart it is kept for");
    if (const std::string why = ChartRefusal(*replay); !why.empty())
        return Refuse(scene, "无法播放回放：谱面已更新，回放与当前谱面不符", request.file.string() + ": " + why);

    const std::optional<int> playIndex = eng.scenes().BuildIndexOf(kPlayScene);
    ToScene* cover = OnTransitionCover<ToScene>(scene);
    if (!playIndex || (cover && SceneTransition::AnyRunning(cover->gameObject()))) return;  // already leaving

    replay_ = std::move(*replay);
    returnScene_ = request.returnScene.empty() ? scene.name() : request.returnScene;
    // The snapshot must be taken before the scene change, since Begin overwrites the shared state;
    // PutBack restores from it.
    sharedState_ = SharedStateToJson();
    lastMark_ = PlayData::LM;
    hits_ = PlayData::hits;
    hitsOffset_ = PlayData::hitsOffset;
    chosenNumber_ = Chosen::chosenNumber;
    chosenDifficulty_ = Chosen::difficulty;
    chosenCanStore_ = Chosen::CanStore;
    segmentDifficulty_ = DifficulttiesSegments::diffNum;
    // Set before the load is asked for, because the scene hooks decide by it what to do.
    phase_ = Phase::Starting;
    if (cover) cover->Goto(*playIndex);
    else eng.scenes().LoadScene(*playIndex);
}

// Viewer settings are dropped from a copy of the recorded state, so the watcher's current ones
// stay in force and replay_ keeps its full state.
void ReplayWatcher::ApplyRecordedState() const {
    nlohmann::ordered_json recorded = replay_.state;
    for (auto it = recorded.begin(); it != recorded.end();) it = IsViewerSetting(it.key()) ? recorded.erase(it) : std::next(it);
    SetSharedState(recorded);
    // The chart played is the one the header names and the hash belongs to.
    StaticThings::choosedChart = replay_.chart;
    // Set after the recorded state, so the header's values win over any entries there.
    StaticThings::difficulty = replay_.difficulty;
    StaticThings::isAutoPlay = false;
}

void ReplayWatcher::Begin() {
    ReplayWatch::active = true;
    ApplyRecordedState();  // before the play screen is built, which reads some of it
    // The backend's frame is read at each call, so the clock follows the frame being replayed. The
    // function holds `this`; PutBack clears it.
    ChartLoader::replayClock = [this] { return RecordedClock(replay_, backend_.frame()); };
    backend_.BeginWatch(replay_, ShownStopControl);
}

void ReplayWatcher::OnSceneUnloading(engine::Scene& scene) {
    // While Starting, the scene being unloaded is the old one. End moves phase_ to Returning
    // before it loads, so the unload it causes is not taken for leaving early.
    if (phase_ == Phase::Starting) Begin();
    else if (phase_ == Phase::Watching && scene.name() == kPlayScene) End(Outcome::Kind::LeftEarly, false);
}

void ReplayWatcher::OnSceneLoaded(engine::Scene& scene) {
    if (phase_ == Phase::Starting) {
        if (scene.name() != kPlayScene) {
            // Something else took the screen change: nothing was watched.
            phase_ = Phase::Idle;
            // Undoes what Begin set when the old scene was unloaded.
            backend_.EndWatch();
            PutBack();
            ReplayWatch::active = false;
            return;
        }
        // Over what the screen's start-up load read from the settings file.
        ApplyRecordedState();
        phase_ = Phase::Watching;
        return;
    }
    if (phase_ != Phase::Returning) return;
    if (scene.name() != returnScene_) {
        // phase_ stays Returning, so this hook runs again for the load asked for here.
        engine::Engine::Current().scenes().LoadScene(returnScene_);
        return;
    }
    // The start-up load has read the stored settings again; the player's own values in memory
    // (the wheel's memory among them) are those kept.
    SetSharedState(sharedState_);
    ReplayWatch::active = false;
    shownAgain_ = true;
    // The message waited for this screen because Toast needs an object of the scene it is shown
    // in.
    if (!pendingToast_.empty()) Toast(scene, pendingToast_);
    pendingToast_.clear();
}

void ReplayWatcher::End(Outcome::Kind kind, bool load) {
    Outcome outcome{kind, false, {}};
    if (kind == Outcome::Kind::Finished && replay_.result) {
        // Compared before PutBack, which overwrites PlayData::LM with the mark from before the
        // watch. A play that left no mark counts as not reproduced.
        outcome.reproduced = PlayData::LM && *PlayData::LM == *replay_.result;
        if (!outcome.reproduced) {
            const std::string got = PlayData::LM ? std::to_string(PlayData::LM->scoreint) : "none";
            outcome.message = "the watched replay did not reproduce the recorded play (score " + got + ", recorded " +
                              std::to_string(replay_.result->scoreint) + ")";
            engine::Log::Error(outcome.message);
            pendingToast_ = "回放与录制时的成绩不符";
        }
    }
    outcome_ = outcome;
    // Until the return screen has loaded, OnStage must not go back to Idle on the scene's name
    // alone.
    shownAgain_ = false;
    backend_.EndWatch();
    PutBack();
    ReplayWatch::returning = true;
    if (returnScene_ == "SongChoose") ReplayWatch::selectionDifficulty = chosenDifficulty_;
    phase_ = Phase::Returning;
    // A play left early is already changing scene, so no load is asked for; OnSceneLoaded
    // redirects if it ends up elsewhere.
    if (load) engine::Engine::Current().scenes().LoadScene(returnScene_);
}

void ReplayWatcher::PutBack() {
    ChartLoader::replayClock = nullptr;
    // OnSceneLoaded sets these values once more on the way back, after the load has read the
    // settings file.
    SetSharedState(sharedState_);
    PlayData::LM = lastMark_;
    PlayData::hits = hits_;
    PlayData::hitsOffset = hitsOffset_;
    Chosen::chosenNumber = chosenNumber_;
    Chosen::difficulty = chosenDifficulty_;
    Chosen::CanStore = chosenCanStore_;
    DifficulttiesSegments::diffNum = segmentDifficulty_;
}

void ReplayWatcher::OnQuit() {
    // Returning needs nothing here, as End has already put the values back. While Starting, Begin
    // may not have run yet; PutBack then writes the values saved in TakeRequest.
    if (phase_ == Phase::Starting || phase_ == Phase::Watching) {
        backend_.EndWatch();
        PutBack();
        ReplayWatch::active = false;
        phase_ = Phase::Idle;
    }
}

}  // namespace tovarin::app
