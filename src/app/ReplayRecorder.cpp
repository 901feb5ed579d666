#include "app/ReplayRecorder.h"

#include <chrono>
#include <cmath>

#include "app/SharedStateFields.h"
#include "chart/ChartLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "judge/PlayData.h"
#include "state/ReplayFiles.h"
#include "state/ReplayWatch.h"
#include "state/StaticThings.h"

namespace tovarin::app {
namespace {

constexpr std::string_view kPlayScene = "Playing";
constexpr std::string_view kResultsScene = "Score";

std::int64_t NowMsSinceEpoch() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ReplayRecorder::ReplayRecorder(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {}

std::filesystem::path ReplayRecorder::folder() const { return dataFolder_ / replays::kFolderName; }

void ReplayRecorder::OnSceneLoaded(engine::Scene& scene) {
    if (recording_ && scene.name() == kResultsScene) Finish();
    recording_ = false;
    armed_ = scene.name() == kPlayScene;
    // A new play: the results screen offers no replay unless this one is kept.
    if (armed_ && !ReplayWatch::active) ReplayWatch::lastPlayReplay.reset();
}

void ReplayRecorder::BeginRecording(engine::Engine& eng) {
    replay_ = Replay{};
    replay_.chart = StaticThings::choosedChart;
    replay_.difficulty = StaticThings::difficulty;
    replay_.screenWidth = screenWidth_ = eng.backend().screenWidth();
    replay_.screenHeight = screenHeight_ = eng.backend().screenHeight();
    replay_.state = SharedStateToJson();
    replay_.frames.reserve(16384);
    recording_ = true;
}

void ReplayRecorder::OnStage(engine::FrameStage stage) {
    if (!engine::Engine::HasCurrent()) return;
    engine::Engine& eng = engine::Engine::Current();
    if (stage == engine::FrameStage::BeginFrame) {
        // The step in whole nanoseconds, as the engine advanced its unscaled time.
        const auto now = static_cast<std::int64_t>(std::llround(eng.time().unscaledTime * 1e9));
        stepNs_ = now - lastUnscaledNs_;
        lastUnscaledNs_ = now;
        if (armed_) {
            armed_ = false;
            // Auto play and a replay being watched are not plays of the player's own.
            if (!StaticThings::isAutoPlay && !ChartLoader::replayClock && !ReplayWatch::active) BeginRecording(eng);
        } else if (recording_ && (eng.backend().screenWidth() != screenWidth_ || eng.backend().screenHeight() != screenHeight_)) {
            // The screen changed size between frames without an event (a window notices it as it
            // draws): the recording resizes at the start of this frame.
            resizedBetweenFrames_ = true;
        }
        return;
    }
    if (stage == engine::FrameStage::EndFrame && recording_) KeepFrame(eng);
}

void ReplayRecorder::KeepFrame(engine::Engine& eng) {
    ReplayFrame f;
    f.stepNs = stepNs_;
    f.clock = ChartLoader::lastReading;
    const engine::InputState& input = eng.input();
    for (const engine::Touch& t : input.touches()) f.touches.push_back({t.fingerId, t.phase, t.position});
    for (int k = 1; k < static_cast<int>(engine::KeyCode::Count); ++k) {
        const auto key = static_cast<engine::KeyCode>(k);
        if (input.GetKeyDown(key)) f.keysDown.push_back(key);
        if (input.GetKeyUp(key)) f.keysUp.push_back(key);
    }
    if (resizedBetweenFrames_) {
        resizedBetweenFrames_ = false;
        f.appEvents.push_back({ReplayAppEvent::Kind::Resized, eng.backend().screenWidth(), eng.backend().screenHeight()});
    }
    for (const engine::InputEvent& e : eng.frameEvents())
        if (auto app = ToReplayAppEvent(e)) f.appEvents.push_back(*app);
    screenWidth_ = eng.backend().screenWidth();
    screenHeight_ = eng.backend().screenHeight();
    replay_.frames.push_back(std::move(f));
    if (replay_.chartHash.empty())
        if (engine::GameObject* holder = eng.activeScene().Find("ChartLoader"))
            if (const auto* loader = holder->GetComponent<ChartLoader>(); loader && loader->chartLoaded())
                replay_.chartHash = ChartTextHash(loader->text);
}

void ReplayRecorder::Finish() {
    recording_ = false;
    if (replay_.chartHash.empty() || !PlayData::LM) return;  // the chart never loaded: nothing was played
    replay_.result = PlayData::LM;
    replay_.recordedAtMs = NowMsSinceEpoch();
    auto stored = replays::Store(folder(), replay_.recordedAtMs, replay_.chart, replay_.difficulty,
                                 replay_.result->scoreint, EncodeReplayFile(replay_));
    if (stored) {
        lastStored_ = *stored;
        ReplayWatch::lastPlayReplay = *stored;
        lastError_.clear();
    } else {
        lastError_ = stored.error();
        engine::Log::Error("cannot keep the replay of this play: " + lastError_);
    }
    replay_.frames.clear();
    replay_.frames.shrink_to_fit();
}

}  // namespace tovarin::app
