#pragma once
// The display rules shared by the selection screen and its tiles: the rank picture a stored
// result earns, the eight-digit score, the accuracy text and the level text.

#include <string>

/// The score of a play with every note at least a perfect; each pure perfect adds 1 on top.
inline constexpr int kAllPerfectScore = 50'000'000;

/// Rank pictures, lowest first.
enum class RankPicture { D, C, B, A, Gamma, Sigma, C_Sigma };

/// The rank of a stored score `s`: up to 40,000,000 D; then C up to 43,000,000, B up to
/// 45,000,000, A up to 48,000,000, Gamma below 50,000,000; from 50,000,000 C_Sigma when `s`
/// is exactly `maxCombo` + 50,000,000 (every note pure perfect), else Sigma.
[[nodiscard]] RankPicture RankFor(int s, int maxCombo);

/// A tile shows no rank picture (transparent) for scores up to 9,999,999.
[[nodiscard]] bool TileShowsRank(int s);

/// `score` in decimal, padded on the left with "0" to 8 characters.
[[nodiscard]] std::string EightDigitScore(int score);

/// `score` ÷ 500,000 (whole-number division), at most its first 5 characters, then "%".
[[nodiscard]] std::string AccuracyText(int score);

/// The whole part of a level constant, with "+" when its fraction exceeds 0.5 ("12+", "13").
[[nodiscard]] std::string LevelText(float fixedLevel);

/// A colour of hue `degrees` at full saturation and value, opaque.
struct HueRgb {
    float r, g, b;
};
[[nodiscard]] HueRgb HueToRgb(float degrees);
