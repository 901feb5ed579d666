/*
 * Turns raw scores, level constants and hues into what the selection screen shows. The functions
 * are pure and independent of each other: no state is shared and no call order matters. Inputs
 * that a damaged record could hold, such as a huge combo or a non-finite float, are given a
 * defined result.
 */
#include "state/SelectionRules.h"

#include <cmath>
#include <cstdint>

// The tests run upwards and each relies on the ones before it having failed. With maxCombo 800, a
// score of 50,000,800 gives C_Sigma and 50,000,799 gives Sigma.
RankPicture RankFor(int s, int maxCombo) {
    if (s <= 40'000'000) return RankPicture::D;
    if (s <= 43'000'000) return RankPicture::C;
    if (s <= 45'000'000) return RankPicture::B;
    if (s <= 48'000'000) return RankPicture::A;
    if (s < kAllPerfectScore) return RankPicture::Gamma;
    // 64 bits: a corrupt maxCombo must not overflow the comparison.
    return static_cast<std::int64_t>(s) == static_cast<std::int64_t>(maxCombo) + kAllPerfectScore ? RankPicture::C_Sigma
                                                                                            : RankPicture::Sigma;
}

bool TileShowsRank(int s) { return s > 9'999'999; }

std::string EightDigitScore(int score) {
    std::string digits = std::to_string(score);
    if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
    return digits;
}

std::string AccuracyText(int score) {
    // The division drops the fraction: 48,750,000 shows as "97%", not 97.5%.
    std::string whole = std::to_string(score / 500'000);
    if (whole.size() > 5) whole.resize(5);
    return whole + "%";
}

std::string LevelText(float fixedLevel) {
    // Converting NaN or infinity to an integer is undefined, so such a level gives an empty text.
    if (!std::isfinite(fixedLevel)) return "";
    const float whole = std::trunc(fixedLevel);
    std::string text = std::to_string(static_cast<long long>(whole));
    // Exactly one half earns no plus: 12.5 gives "12", 12.75 gives "12+".
    if (fixedLevel - whole > 0.5f) text += "+";
    return text;
}

HueRgb HueToRgb(float degrees) {
    if (!std::isfinite(degrees)) return {1, 0, 0};
    float h = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -30 becomes 330 here.
    if (h < 0) h += 360;
    const float sector = h / 60;
    // The remainder covers a tiny negative hue that rounds to exactly 360 after the addition:
    // sector 6 becomes 0, which is red. As a plain case, 90 degrees is sector 1 with f = 0.5,
    // giving {0.5, 1, 0}.
    const int i = static_cast<int>(sector) % 6;
    const float f = sector - std::floor(sector);
    switch (i) {
        case 0: return {1, f, 0};
        case 1: return {1 - f, 1, 0};
        case 2: return {0, 1, f};
        case 3: return {0, 1 - f, 1};
        case 4: return {f, 0, 1};
        default: return {1, 0, 1 - f};
    }
}
