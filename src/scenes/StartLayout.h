#pragma once
// The title screen's layout for any screen shape, and its small presentation part.
//
// Wide screens use a 1280 × 720 canvas, tall ones 720 × 1280 (the whole reference area always
// visible, the canvas growing on the longer side). Every placed object has one box for each
// shape (PlanStart). The background picture keeps its 16 : 9 shape (PlanStartBackground): on
// wide screens it covers the canvas; on tall ones it is kTallWidthScale canvas widths wide
// (the emblem at its centre then fills most of the width instead of being magnified to the
// screen's height) at kTallOffset above the centre, its edges fading into the screen's colour.

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "scenes/ScreenKit.h"

namespace tovarin::scenes {

/// Canvas reference of wide screens; tall screens swap its sides.
inline constexpr engine::Vector2 kStartReference{1280, 720};

/// Where the title screen's parts sit on a canvas of one shape.
struct StartPlan {
    UIBox hint, title, enter, logout, quit, studio;  ///< the login button takes the enter button's place
    UIBox policyCard, agreement, exitCard;
};
[[nodiscard]] StartPlan PlanStart(ScreenShape shape);

/// The background picture's size and its centre's offset from the canvas's centre, on a canvas
/// of `canvas` units.
struct StartBackground {
    engine::Vector2 size, offset;
};
inline constexpr float kStartBackgroundAspect = 16.0f / 9.0f;
[[nodiscard]] StartBackground PlanStartBackground(ScreenShape shape, engine::Vector2 canvas);

/// Makes a graphic's opacity breathe between `low` and 1 over `period` seconds (unscaled time).
class Pulse final : public engine::Component {
public:
    float low = 0.35f;
    float period = 1.8f;

    void Update() override;
};

}  // namespace tovarin::scenes
