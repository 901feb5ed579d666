/*
 * Stateless inline float helpers for angles, clamping, interpolation and rounding; Lerp and
 * InverseLerp limit their fraction through Clamp01.
 */
#pragma once
// Scalar helpers shared by the engine and the game.

#include <algorithm>
#include <cmath>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;

// Requires lo <= hi; std::clamp is undefined otherwise.
inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 instead of dividing by zero.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline bool Approximately(float a, float b, float tolerance = 1e-5f) { return std::fabs(a - b) <= tolerance; }
// Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
inline int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }
/// Wraps an angle in degrees into [0, 360).
inline float WrapDegrees(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative remainder such as -1e-9 rounds to exactly 360, which must
    // become 0.
    return r >= 360.0f ? 0.0f : r;
}

}  // namespace engine::Mathf
