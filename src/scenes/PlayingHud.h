#pragma once
// Small helpers of the play screen's HUD and background: the level that follows the
// difficulty's name on its line, both coloured by the difficulty played, and the chart's
// picture filling the screen without being stretched.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/render/Rect.h"
#include "scenes/ScreenKit.h"

namespace engine {
class RawImage;
class Text;
}  // namespace engine

namespace tovarin::scenes {

/// The colour of a difficulty's name (0 EASY .. 4 NEO); a light grey outside that range.
engine::Color DifficultyColor(int difficulty);

/// On the level label ("DifficultyNumber"): fits the difficulty's name ("DifficultyInfo", on
/// the same parent and line) to its text, keeps the level `gap` canvas units after it, and
/// colours both by the difficulty played.
class DifficultyLine final : public engine::Component {
public:
    float gap = 16;

    void Start() override;
    void LateUpdate() override;

private:
    engine::Handle<engine::Text> name_, level_;
};

/// The play screen's canvas reference when wide (tall swaps the sides; the canvas expands).
inline constexpr engine::Vector2 kPlayingReference{1920, 1080};

/// Where the HUD sits on the play screen's canvas of one shape, with the font sizes its boxes
/// are made for. The play field (PlayfieldCamera) leaves, with its glow, at least the top 100
/// units of a wide canvas free and at least 440 units of a tall one, and on a wide canvas never
/// reaches within 440 units of the left edge; the boxes keep to that room, the combo counter
/// with the room its pop takes (kComboPop).
///
/// Wide: song and difficulty upper left, score and pause upper right, the combo counter at the
/// middle of the left edge. Tall: the same top row, narrower, and the combo counter centred in
/// the band between the top row and the play field.
///
/// The hit feedback (PlayFeedback.h): the running accuracy left of the score when wide and
/// under it when tall, and the hit-error bar centred under the play field.
struct PlayingHudPlan {
    UIBox progress, songInfo, difficultyInfo, difficultyNumber, score, pause, combo, comboLabel;
    UIBox accuracy, errorBar;
};
[[nodiscard]] PlayingHudPlan PlanPlayingHud(ScreenShape shape);

/// Font sizes of the HUD's labels (both shapes).
inline constexpr int kSongInfoFont = 34, kDifficultyFont = 26, kScoreFont = 52, kComboFont = 72, kComboLabelFont = 24;

/// The part of a picture of `texture` aspect (width / height) that fills a box of `box` aspect
/// without stretching: all of one side, centred on the other (0..1 units).
[[nodiscard]] engine::Rect CoverUv(float textureAspect, float boxAspect);

/// Shows the chart's own background picture ("Charts/<chart>/bg") when it has one, cropped to
/// fill its box on any screen shape.
class ChartBackground final : public engine::Component {
public:
    void Start() override;
    void LateUpdate() override;
};

}  // namespace tovarin::scenes
