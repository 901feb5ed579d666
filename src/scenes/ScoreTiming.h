#pragma once
// The results screen's timing analysis, on a page of its own over the results.
//
// "TimingButton", at the lower right of the results panel (it follows the panel's place and
// fade), opens "TimingPanel" for a play just finished: the early, on-time and late counts of
// the timed hits (taps and hold heads), their mean offset and standard deviation, a histogram of the offsets across the
// judgment windows and the accuracy over the song, its stretches with a bad or a miss in red.
// Offsets are late positive, as the audio offset setting is.
//
// When the play suggests an audio offset (judge/TimingAnalysis.h; never in auto play),
// "ApplyOffset" asks first ("ApplyConfirm": "ConfirmApply" or "CancelApply") and only then sets
// the offset in the shared state and stores the settings. "TimingClose" or Escape closes the
// question, then the page.

#include <array>

#include "engine/core/Vector.h"
#include "scenes/ScreenKit.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace tovarin::scenes {

/// The timing control's box in the results panel's design units (kScorePanelSize).
inline constexpr engine::Vector2 kTimingControlAt{196, -214};
inline constexpr engine::Vector2 kTimingControlSize{220, 46};

/// Where the timing page's parts sit on a canvas of one shape (kMenuReference, swapped when
/// tall): the card on the canvas, the rest in the card; the question's card on the canvas.
struct TimingPanelPlan {
    UIBox card, title, close, note;
    std::array<UIBox, 6> cells;  ///< early, on time, late, mean, deviation, hits
    UIBox histogram, accuracy, advice, apply;
    UIBox confirm;
};
[[nodiscard]] TimingPanelPlan PlanTimingPanel(ScreenShape shape);

/// Keeps `control` (on the results' canvas) centred at `at` in the results panel's design
/// units, scaled and faded with the panel.
void FollowResultsPanel(engine::GameObject& control, engine::GameObject& results, engine::Vector2 at);

/// Adds the timing control beside `results` (the results panel, on `canvas`) and the timing
/// page on a canvas of its own.
void AddTimingAnalysis(engine::Scene& s, engine::GameObject& canvas, engine::GameObject& results);

}  // namespace tovarin::scenes
