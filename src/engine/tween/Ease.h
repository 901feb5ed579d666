#pragma once
// Easing curves for tweens and chart events.
//
// Evaluate(ease, t) maps normalised time t in [0, 1] to the eased fraction of the way from the
// start value to the end value. Every ease gives exactly 0 at t <= 0 and exactly 1 at t >= 1
// (a finished tween lands exactly on its end value); Back and Elastic overshoot in between.
//
// All curves except the Flash family are Robert Penner's easing equations, with his constants:
//   Back     overshoot s = 1.70158 (InOutBack uses s * 1.525)
//   Elastic  amplitude 1, period p = 0.3 (InOutElastic p = 0.45), phase s = p / 4
//   Bounce   the four-branch parabola form with 7.5625 and 2.75
//   Expo     InExpo(0) = 0, OutExpo(1) = 1 and both InOutExpo endpoints are exact, as in his form
//
// The Flash family is ours. The value blinks between a low and a high edge of a band:
//
//     value(t) = low(t) + (high(t) - low(t)) * W(t),     W(t) = (1 - cos(7 * pi * t)) / 2
//
// W makes seven half-waves: it is 1 at t = 1/7, 3/7, 5/7 and 1 (four flashes, the last one at
// the end, where the value stays) and 0 at t = 0, 2/7, 4/7 and 6/7. All four curves share these
// times, so swapping one for another never moves a flash. The band sets the depth:
//   Flash        low = 0,                 high = 1                full blinks start <-> end
//   InFlash      low = 0,                 high = t                flashes grow towards the end
//   OutFlash     low = t,                 high = 1                flashes decay into the end value
//   InOutFlash   low = max(0, 2t - 1),    high = min(1, 2t)       grow to full by t = 1/2, then decay
// Every Flash curve is continuous, stays within [0, 1], is 0 at t = 0 and 1 at t = 1, and
// OutFlash(t) = 1 - InFlash(1 - t), InOutFlash(1 - t) = 1 - InOutFlash(t), like Penner's pairs.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
};

inline constexpr std::size_t kEaseCount = 35;

/// The ease the engine uses wherever a name is unknown or missing: call sites pass it as the
/// fallback to ParseEaseOr, so a chart with a misspelt easing still plays, as Linear.
inline constexpr Ease kDefaultEase = Ease::Linear;

/// Every ease, in declaration order.
[[nodiscard]] std::span<const Ease, kEaseCount> AllEases();

/// The exact, case-sensitive name ("InOutSine"); "" for a value outside the enumeration.
[[nodiscard]] std::string_view EaseName(Ease ease);

/// Exact, case-sensitive match of one of the names above; no trimming ("linear", "InSine "
/// and "" are not names).
[[nodiscard]] std::optional<Ease> ParseEase(std::string_view name);

/// ParseEase, or `fallback` for an unknown name. An unknown name logs one warning that quotes
/// the name and `context` (say, the chart path and event), once per distinct (context, name).
/// Engine call sites pass kDefaultEase (Linear) as the fallback.
[[nodiscard]] Ease ParseEaseOr(std::string_view name, Ease fallback, std::string_view context);

/// The eased fraction at normalised time t. t is clamped to [0, 1]; NaN counts as 0.
/// Computed in double and rounded once to float.
[[nodiscard]] float Evaluate(Ease ease, float t);

}  // namespace engine
