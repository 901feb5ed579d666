#pragma once
// The range of every player setting, as the settings screen's controls offer it. The start-up load
// brings stored values into these ranges, and the settings screen's sliders use them, so a value
// the screen cannot show is never played.

struct SettingRange {
    float min;
    float max;
    bool wholeNumbers;

    constexpr float Clamp(float v) const { return v < min ? min : (v > max ? max : v); }
    constexpr int Clamp(int v) const {
        return v < static_cast<int>(min) ? static_cast<int>(min) : (v > static_cast<int>(max) ? static_cast<int>(max) : v);
    }
};

namespace SettingsRanges {
/// Audio offset in ms: wide enough for a wireless headset, and for any offset the guided
/// calibration can accept (it takes taps up to 500 ms from the beat).
inline constexpr SettingRange kOffset{-500, 500, true};
/// Note display offset in ms.
inline constexpr SettingRange kShowNotesOffset{-500, 500, true};
/// Note speed ("m/s" on the screen); the first-run value is 80.
inline constexpr SettingRange kSpeed{10, 300, true};
/// Visible lane length ("m" on the screen); the first-run value is 400 (the settings screen shows 500 when no settings file exists).
inline constexpr SettingRange kNoteDistance{100, 2400, true};
/// Background and tempo-line brightness, 0 (black) to 1 (full).
inline constexpr SettingRange kBackGroundLight{0, 1, false};
inline constexpr SettingRange kTempoLineLight{0, 1, false};
/// Remembered difficulty index: EASY to NEO.
inline constexpr SettingRange kChart{0, 4, true};
}  // namespace SettingsRanges
