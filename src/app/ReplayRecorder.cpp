#include "app/ReplayRecorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/SharedStateFields.h"
#include "chart/ChartLoader.h"
#include "engine/audio/AudioClip.h"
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
// The play scene's start-up wait is 120 frames; the chart has loaded by the end of it.
constexpr std::size_t kFramesBeforeTheChart = 256;
// Most frames hold at most two fingers; a denser play grows the list once or twice.
constexpr std::size_t kTouchesPerFrame = 2;
constexpr double kSecondsBeyondTheMusic = 10;

std::int64_t NowMsSinceEpoch() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ReplayRecorder::ReplayRecorder(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {}

std::filesystem::path ReplayRecorder::folder() const { return dataFolder_ / replays::kFolderName; }

void ReplayRecorder::OnSceneLoaded(engine::Scene& scene) {
    if (recording_) {
        if (scene.name() == kResultsScene) Finish();
        Release();
    }
    recording_ = false;
    armed_ = scene.name() == kPlayScene;
    // A new play: the results screen offers no replay unless this one is kept (a store of an
    // earlier play still in flight is kept, but not offered for this one).
    if (armed_ && !ReplayWatch::active) {
        ReplayWatch::lastPlayReplay.reset();
        ReplayWatch::lastPlayStoreFailed = false;
        awaited_ = 0;
    }
}

void ReplayRecorder::BeginRecording(engine::Engine& eng) {
    replay_ = Replay{};
    replay_.chart = StaticThings::choosedChart;
    replay_.difficulty = StaticThings::difficulty;
    replay_.screenWidth = screenWidth_ = eng.backend().screenWidth();
    replay_.screenHeight = screenHeight_ = eng.backend().screenHeight();
    replay_.state = SharedStateToJson();
    // Enough for the start-up wait; once the chart has loaded the rest is reserved from its length.
    replay_.frames.reserve(kFramesBeforeTheChart);
    touches_.clear();
    touches_.reserve(kFramesBeforeTheChart * kTouchesPerFrame);
    touchEnds_.clear();
    touchEnds_.reserve(kFramesBeforeTheChart);
    recording_ = true;
    store_.Start();  // during the play's start-up wait rather than in the results frame
}

void ReplayRecorder::ReserveForChart(const engine::Engine& eng, const ChartLoader& loader) {
    // The music's length and the wait for the results at the frame rate the play runs at, with
    // room for pauses; a longer play grows the lists as it goes.
    const double seconds = (loader.ChartMusic ? loader.ChartMusic->length() : 0.0) + kSecondsBeyondTheMusic;
    const double fps = std::max(eng.targetFrameRate(), 60);
    const std::size_t frames = replay_.frames.size() + static_cast<std::size_t>(seconds * fps * 1.25);
    replay_.frames.reserve(frames);
    touchEnds_.reserve(frames);
    touches_.reserve(frames * kTouchesPerFrame);
}

void ReplayRecorder::OnStage(engine::FrameStage stage) {
    if (!engine::Engine::HasCurrent()) return;
    engine::Engine& eng = engine::Engine::Current();
    if (stage == engine::FrameStage::BeginFrame) {
        Collect();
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
    ReplayFrame& f = replay_.frames.emplace_back();
    f.stepNs = stepNs_;
    f.clock = ChartLoader::lastReading;
    const engine::InputState& input = eng.input();
    // Touches go to one list for the whole play (a list of its own per frame would be an
    // allocation every frame); Frames() gives each frame its own when the play is written.
    for (const engine::Touch& t : input.touches()) touches_.push_back({t.fingerId, t.phase, t.position});
    touchEnds_.push_back(touches_.size());
    // Keys and app events are rare in play: only the frames that have them allocate.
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
    if (replay_.chartHash.empty())
        if (engine::GameObject* holder = eng.activeScene().Find("ChartLoader"))
            if (const auto* loader = holder->GetComponent<ChartLoader>(); loader && loader->chartLoaded()) {
                replay_.chartHash = ChartTextHash(loader->text);
                ReserveForChart(eng, *loader);
            }
}

Replay ReplayRecorder::recording() const {
    Replay r = replay_;
    GiveFramesTheirTouches(r, touches_, touchEnds_);
    return r;
}

void ReplayRecorder::Finish() {
    recording_ = false;
    if (replay_.chartHash.empty() || !PlayData::LM) return;  // the chart never loaded: nothing was played
    replay_.result = PlayData::LM;
    replay_.recordedAtMs = NowMsSinceEpoch();
    awaited_ = store_.Submit({folder(), std::move(replay_), std::move(touches_), std::move(touchEnds_)});
}

void ReplayRecorder::Collect() {
    for (ReplayStore::Done& done : store_.TakeFinished()) {
        if (done.stored) {
            lastStored_ = done.stored;
            lastError_.clear();
        } else {
            lastError_ = done.error;
            engine::Log::Error("cannot keep the replay of this play: " + lastError_);
        }
        if (done.id != awaited_) continue;  // an earlier play's, finished after a new play began
        awaited_ = 0;
        if (done.stored) ReplayWatch::lastPlayReplay = *done.stored;
        else ReplayWatch::lastPlayStoreFailed = true;
    }
}

void ReplayRecorder::WaitForStores() {
    store_.WaitUntilIdle();
    Collect();
}

void ReplayRecorder::Release() {
    replay_ = Replay{};
    touches_ = {};
    touchEnds_ = {};
}

}  // namespace tovarin::app
