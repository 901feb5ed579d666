#pragma once
// The guided offset calibration. Resetable starts a run: a guide sound every 2 s, eight in
// all, each with its beat 1000 ms after it starts, so the player taps at 1000, 3000, ...,
// 15000 ms of the run's stopwatch. A tap (UpdateOffset) within 500 ms of its beat is
// accepted, at most the first eight taps of a run; the calibrated offset is the mean
// deviation of the accepted taps (each taken as deviation / 8 truncated, times 8), positive
// when the player taps late. 18 s after the start the offset goes into OffsetSlider; the
// settings screen copies it into the shared state on its next frame, nothing here stores it.
//
// Clocks: the stopwatch runs on GuideClock, and every guide sound is scheduled on the audio
// clock at exactly start + 2 s × i, 0.1 s of game time ahead, so sound and stopwatch stay in
// step to the sample however the frames fall (see GuideClock for headless runs).
//
// A second Resetable during a run restarts it: the earlier routine stops, so only the new
// run's beats judge the taps and only its result reaches the slider. Taps are counted whether
// or not a run is going on.

#include <array>
#include <optional>
#include <vector>

#include "chart/StopwatchTimer.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "settings/GuideClock.h"

namespace engine {
class Animator;
class AudioSource;
class Scrollbar;
class Slider;
class Text;
}  // namespace engine

class InvokeGuide : public engine::Component {
public:
    static constexpr int kBeats = 8;
    static constexpr float kSpacingSeconds = 2.0f;
    static constexpr int kFirstBeatMs = 1000;
    /// Farthest a tap may lie from its beat and still count (ms, inclusive).
    static constexpr int kAcceptMs = 500;
    /// How far ahead of its time (game time) each later guide sound is scheduled.
    static constexpr float kScheduleLeadSeconds = 0.1f;

    engine::Handle<engine::AudioSource> AudioComp;
    engine::Handle<engine::AudioSource> Camera;
    engine::Handle<engine::AudioSource> Note;
    int time = 0;
    int actTime = 0;
    int stage = 0;
    std::vector<float> hitOffset;
    std::vector<float> actualOffset;
    std::array<int, kBeats> Stands{};
    engine::Handle<StopwatchTimer> sw;
    int result = 0;
    int leaked = 0;
    engine::Handle<engine::Scrollbar> scb;
    engine::Handle<engine::Slider> OffsetSlider;
    engine::Handle<engine::Text> Shower;
    engine::Handle<engine::Animator> anim;

    /// Fills Stands and takes (or adds) the StopwatchTimer of this object.
    void Awake() override;
    /// A run cut short (its panel closed) gives the silenced sounds their volume back.
    void OnDisable() override;
    void OnDestroy() override;

    /// Starts (or restarts) a run.
    void Resetable();
    /// One tap.
    void UpdateOffset();
    /// The guide routine Resetable starts.
    engine::Coroutine PlayAudio();

    /// result × 8 / actTime truncated towards zero; 0 while no tap is accepted.
    [[nodiscard]] int CalibratedOffset() const;
    /// Audio-clock time (s) at which the latest run's first guide sound starts.
    [[nodiscard]] double guideStart() const { return guideStart_; }
    /// A routine is between its first sound and its end.
    [[nodiscard]] bool running() const { return runs_ > 0; }

private:
    void ShowOffset();
    void SetVolumes(float v);

    GuideClock clock_;
    std::optional<engine::CoroutineId> routine_;
    double guideStart_ = 0;
    int runs_ = 0;
    bool silenced_ = false;
};

/// Marks the calibration panel; does nothing of its own.
class OffsetGuide : public engine::Component {};
