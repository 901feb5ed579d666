/*
 * Maps progress from 0 to 1 through a named easing curve and converts between curves and their
 * names. Evaluate settles both ends and NaN itself, then hands the open interval to EvaluateOpen,
 * which holds one formula per curve. The tables kAll and kNames share the enumerator's value as
 * index, which lookups in both directions rely on. ParseEaseOr adds a fallback and a logged
 * warning for names that are not found.
 */
#include "engine/tween/Ease.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace engine {
namespace {

// The order must match the enumerator values, because ParseEase finds an index in kNames and
// returns the entry at the same index here.
constexpr std::array<Ease, kEaseCount> kAll = {
    Ease::Linear,
    Ease::InSine,    Ease::OutSine,    Ease::InOutSine,
    Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,
    Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,
    Ease::InQuart,   Ease::OutQuart,   Ease::InOutQuart,
    Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,
    Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo,
    Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,
    Ease::InElastic, Ease::OutElastic, Ease::InOutElastic,
    Ease::InBack,    Ease::OutBack,    Ease::InOutBack,
    Ease::InBounce,  Ease::OutBounce,  Ease::InOutBounce,
    Ease::Flash,     Ease::InFlash,    Ease::OutFlash,    Ease::InOutFlash,
};

// Indexed by the enumerator's value.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",
    "InSine",    "OutSine",    "InOutSine",
    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",
    "InQuart",   "OutQuart",   "InOutQuart",
    "InQuint",   "OutQuint",   "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",
    "InCirc",    "OutCirc",    "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce",
    "Flash",     "InFlash",    "OutFlash",    "InOutFlash",
};

// Evaluated at compile time. If kAll is too short, its tail is zero-filled and fails the
// comparison at that index; the last line ties kEaseCount to the final enumerator.
constexpr bool TablesAgree() {
    for (std::size_t i = 0; i < kEaseCount; ++i) {
        if (static_cast<std::size_t>(kAll[i]) != i) return false;
    }
    return static_cast<std::size_t>(Ease::InOutFlash) + 1 == kEaseCount;
}
static_assert(TablesAgree(), "kAll and kNames must list every Ease in declaration order");

constexpr double kPi = std::numbers::pi;
constexpr double kBackS = 1.70158;
constexpr double kBackInOutS = kBackS * 1.525;
constexpr double kElasticP = 0.3;
constexpr double kElasticInOutP = 0.3 * 1.5;
// Must be odd: the wave then ends at (1 - cos(7 * pi)) / 2 = 1, matching the 1 that Evaluate
// returns at the end. An even count would end at 0 and jump.
constexpr int kFlashHalfWaves = 7;

// Penner's equations with begin 0, change 1 and duration 1. The caller has already handled
// t <= 0 and t >= 1, which covers his exact endpoint cases for Expo and Elastic.

double OutBounce(double t) {
    // Four parabolas of equal steepness, each shifted to its own lowest point and raised. They
    // meet at 1: at t = 1 / 2.75 the first gives 1, and the second gives 0.25 + 0.75.
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// The same bounces run backwards in time and upside down.
double InBounce(double t) { return 1 - OutBounce(1 - t); }

// The shared blink of the Flash family: 0 at even sevenths, 1 at odd sevenths and at t = 1.
double FlashWave(double t) { return (1 - std::cos(kFlashHalfWaves * kPi * t)) / 2; }

// Blinks between two limits; the Flash curves differ only in how these limits move with t.
double Band(double low, double high, double t) { return low + (high - low) * FlashWave(t); }

// Expects 0 < t < 1. Some formulas miss their exact end value, such as InExpo, which would give
// 2^-10 and not 0 at t = 0.
double EvaluateOpen(Ease ease, double t) {
    const double t2 = 2 * t;  // InOut curves run each half at double speed
    switch (ease) {
        case Ease::Linear: return t;

        case Ease::InSine: return 1 - std::cos(t * (kPi / 2));
        case Ease::OutSine: return std::sin(t * (kPi / 2));
        case Ease::InOutSine: return -0.5 * (std::cos(kPi * t) - 1);

        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::InOutQuad: {
            if (t2 < 1) return 0.5 * t2 * t2;
            // Both halves reach 0.5 at the middle. At t = 0.75, u is 0.5 and the result is 0.875.
            const double u = t2 - 1;
            return -0.5 * (u * (u - 2) - 1);
        }

        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            // The Out forms shift t so that u runs from -1 to 0 and the power term vanishes at the
            // end. At t = 0.5 the cubic gives -0.125 + 1 = 0.875.
            const double u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t2 < 1) return 0.5 * t2 * t2 * t2;
            const double u = t2 - 2;
            return 0.5 * (u * u * u + 2);
        }

        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            const double u = t - 1;
            // An even power loses the sign of u, so it is subtracted from 1 where the cubic and
            // quintic add it.
            return -(u * u * u * u - 1);
        }
        case Ease::InOutQuart: {
            if (t2 < 1) return 0.5 * t2 * t2 * t2 * t2;
            const double u = t2 - 2;
            return -0.5 * (u * u * u * u - 2);
        }

        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            const double u = t - 1;
            return u * u * u * u * u + 1;
        }
        case Ease::InOutQuint: {
            if (t2 < 1) return 0.5 * t2 * t2 * t2 * t2 * t2;
            const double u = t2 - 2;
            return 0.5 * (u * u * u * u * u + 2);
        }

        case Ease::InExpo: return std::exp2(10 * (t - 1));
        case Ease::OutExpo: return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            if (t2 < 1) return 0.5 * std::exp2(10 * (t2 - 1));
            return 0.5 * (2 - std::exp2(-10 * (t2 - 1)));

        case Ease::InCirc: return -(std::sqrt(1 - t * t) - 1);
        case Ease::OutCirc: {
            const double u = t - 1;
            return std::sqrt(1 - u * u);
        }
        case Ease::InOutCirc: {
            if (t2 < 1) return -0.5 * (std::sqrt(1 - t2 * t2) - 1);
            const double u = t2 - 2;
            return 0.5 * (std::sqrt(1 - u * u) + 1);
        }

        case Ease::InElastic: {
            // A quarter of the period. At t = 1 the sine is then sin(-pi / 2) = -1 and the curve
            // arrives at exactly 1.
            constexpr double s = kElasticP / 4;
            const double u = t - 1;
            return -(std::exp2(10 * u) * std::sin((u - s) * (2 * kPi) / kElasticP));
        }
        case Ease::OutElastic: {
            constexpr double s = kElasticP / 4;
            return std::exp2(-10 * t) * std::sin((t - s) * (2 * kPi) / kElasticP) + 1;
        }
        case Ease::InOutElastic: {
            constexpr double s = kElasticInOutP / 4;
            // Zero at the middle, where the wave is -1 and both branches give 0.5, so the halves
            // join without a step.
            const double u = t2 - 1;
            const double wave = std::sin((u - s) * (2 * kPi) / kElasticInOutP);
            if (t2 < 1) return -0.5 * (std::exp2(10 * u) * wave);
            return std::exp2(-10 * u) * wave * 0.5 + 1;
        }

        // Negative until t passes kBackS / (kBackS + 1), about 0.63, so callers must accept
        // results below 0. OutBack mirrors this and rises above 1.
        case Ease::InBack: return t * t * ((kBackS + 1) * t - kBackS);
        case Ease::OutBack: {
            const double u = t - 1;
            return u * u * ((kBackS + 1) * u + kBackS) + 1;
        }
        case Ease::InOutBack: {
            if (t2 < 1) return 0.5 * (t2 * t2 * ((kBackInOutS + 1) * t2 - kBackInOutS));
            const double u = t2 - 2;
            return 0.5 * (u * u * ((kBackInOutS + 1) * u + kBackInOutS) + 2);
        }

        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            // Each half plays a full bounce curve at half height, the second one raised by 0.5.
            if (t < 0.5) return InBounce(t2) * 0.5;
            return OutBounce(t2 - 1) * 0.5 + 0.5;

        case Ease::Flash: return Band(0, 1, t);
        // The upper limit grows with t, so the peaks get higher; in OutFlash the lower limit rises
        // until the blinking fades into 1.
        case Ease::InFlash: return Band(0, t, t);
        case Ease::OutFlash: return Band(t, 1, t);
        // The upper limit rises during the first half and the lower one during the second: at t =
        // 0.25 the band is 0 to 0.5, at t = 0.75 it is 0.5 to 1.
        case Ease::InOutFlash: return Band(std::max(0.0, t2 - 1), std::min(1.0, t2), t);
    }
    return t;  // a value outside the enumeration plays as Linear
}

}  // namespace

std::span<const Ease, kEaseCount> AllEases() { return kAll; }

std::string_view EaseName(Ease ease) {
    const auto index = static_cast<std::size_t>(ease);
    // A value outside the enumeration gets an empty name and never indexes past the table.
    return index < kEaseCount ? kNames[index] : std::string_view{};
}

std::optional<Ease> ParseEase(std::string_view name) {
    for (std::size_t i = 0; i < kEaseCount; ++i) {
        // The match is exact, including letter case.
        if (kNames[i] == name) return kAll[i];
    }
    return std::nullopt;
}

Ease ParseEaseOr(std::string_view name, Ease fallback, std::string_view context) {
    if (const auto ease = ParseEase(name)) return *ease;

    // The unit separator keeps ("a", "bc") and ("ab", "c") apart.
    std::string key = "tween.ease\x1f";
    // The key holds context and name but not the fallback, so the same bad name is reported
    // separately for each context.
    key.append(context).push_back('\x1f');
    key.append(name);

    std::string message = "unknown easing \"";
    message.append(name).append("\" in ").append(context.empty() ? "(no context)" : context);
    message.append("; using ").append(EaseName(fallback));
    Log::WarningOnce(key, message);
    return fallback;
}

float Evaluate(Ease ease, float t) {
    // Written as a negation because every comparison with NaN is false; t <= 0 would let NaN
    // through to the formulas.
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    if (t >= 1.0f) return 1.0f;
    // The curves are computed in double and narrowed once at the end.
    return static_cast<float>(EvaluateOpen(ease, static_cast<double>(t)));
}

}  // namespace engine
