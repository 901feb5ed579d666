/*
 * Works out the title screen's boxes and background size from the screen shape and canvas alone,
 * so equal input gives equal layout, and animates a graphic's opacity from the unscaled clock.
 */
#include "scenes/StartLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"

namespace tovarin::scenes {

namespace {

/// On tall screens: the picture's width in canvas widths, and how far above the centre it sits.
constexpr float kTallWidthScale = 2.4f;
constexpr float kTallOffset = 300;

}  // namespace

StartPlan PlanStart(ScreenShape shape) {
    if (shape == ScreenShape::Tall) {
        // The lower stack leaves gaps between its boxes, counted from the bottom edge: hint 140 to
        // 180, enter 252 to 328, title 370 to 570. Measured from one centre, the agreement ends
        // where the card does: -510 - 80 = -1180 / 2.
        return {.hint = CentredAt(Anchor::Bottom, {0, 160}, {700, 40}),
                .title = CentredAt(Anchor::Bottom, {0, 470}, {700, 200}),
                .enter = CentredAt(Anchor::Bottom, {0, 290}, {300, 76}),
                .logout = Pinned(Anchor::TopLeft, {28, -40}, {170, 56}),
                .quit = Pinned(Anchor::TopRight, {-28, -40}, {64, 64}),
                .studio = Pinned(Anchor::BottomRight, {-28, 40}, {300, 24}),
                .policyCard = At({}, {660, 1180}),
                .agreement = At({0, -510}, {660, 160}),
                .exitCard = At({}, {600, 340})};
    }
    return {.hint = CentredAt(Anchor::Bottom, {0, 40}, {600, 36}),
            .title = CentredAt(Anchor::Bottom, {0, 232}, {900, 180}),
            .enter = CentredAt(Anchor::Bottom, {0, 104}, {230, 60}),
            .logout = Pinned(Anchor::TopLeft, {28, -24}, {150, 48}),
            .quit = Pinned(Anchor::TopRight, {-28, -24}, {56, 56}),
            .studio = Pinned(Anchor::BottomRight, {-24, 14}, {300, 24}),
            .policyCard = At({}, {1040, 640}),
            .agreement = At({0, -240}, {1040, 160}),
            .exitCard = At({}, {620, 300})};
}

StartBackground PlanStartBackground(ScreenShape shape, engine::Vector2 canvas) {
    const bool tall = shape == ScreenShape::Tall;
    // A wide 1600 × 720 canvas gets a 1600 × 900 picture, and 960 × 720 gets 1280 × 720, so
    // neither side falls short. A tall canvas 720 wide gets 1728 × 972.
    const float w = tall ? canvas.x * kTallWidthScale : std::max(canvas.x, canvas.y * kStartBackgroundAspect);
    return {{w, w / kStartBackgroundAspect}, {0, tall ? kTallOffset : 0}};
}

void Pulse::Update() {
    auto* graphic = GetComponent<engine::Graphic>();
    if (graphic == nullptr) return;
    constexpr float kTau = 6.2831853f;
    const auto t = static_cast<float>(engine::Time::unscaledTime());
    // The sine is mapped to 0..1; the floor of 0.1 s keeps a zero period from dividing by zero.
    const float wave = 0.5f + 0.5f * std::sin(kTau * t / std::max(period, 0.1f));
    graphic->color.a = low + (1 - low) * wave;
}

}  // namespace tovarin::scenes
