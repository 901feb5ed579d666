#pragma once
// Small helpers of the play screen's HUD and background: the level that follows the
// difficulty's name on its line, both coloured by the difficulty played, and the chart's
// picture filling the screen without being stretched.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/render/Rect.h"

namespace engine {
class RawImage;
class Text;
}  // namespace engine

namespace tovarin::scenes {

/// The colour of a difficulty's name (0 EASY .. 4 NEO); a light grey outside that range.
engine::Color DifficultyColor(int difficulty);

/// On the level label ("DifficultyNumber"): keeps it `gap` canvas units after the end of the
/// difficulty's name ("DifficultyInfo", on the same parent and line), whose width changes with
/// the difficulty, and colours both by the difficulty played.
class DifficultyLine final : public engine::Component {
public:
    float gap = 16;

    void Start() override;
    void LateUpdate() override;

private:
    engine::Handle<engine::Text> name_, level_;
};

/// On the combo counter (a child of the canvas, anchored to the top edge): on screens taller
/// than the 16:9 the HUD was laid out for, moves it and its label ("ComboLabel") down by
/// `share` of the extra canvas height, into the room between the top row and the play field.
class ComboPlace final : public engine::Component {
public:
    float share = 0.3f;
    /// The reference canvas height, where the counter keeps its own place.
    float referenceHeight = 1080;

    void Start() override;
    void LateUpdate() override;

private:
    engine::Vector2 home_, labelHome_;
    engine::Handle<engine::GameObject> label_;
};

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
