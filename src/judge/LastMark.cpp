#include "judge/LastMark.h"

Score LastMark::ToClassScore(float level) const {
    Score s;
    s.sPer = purePerfect;
    s.bPer = perfect;
    s.good = good;
    s.miss = miss;
    s.maxCombo = maxCombo;
    s.score = scoreint;
    // Without a judged note both ratios are 0, not NaN, so nothing undefined is stored.
    const float judgedF = static_cast<float>(good) + static_cast<float>(perfect) + static_cast<float>(miss);
    if (judgedF > 0) s.rank = (0.6f * static_cast<float>(good) + static_cast<float>(perfect)) / judgedF * level;
    const double judged = static_cast<double>(good) + perfect + miss;
    if (judged > 0) s.acc = (0.6 * good + perfect) * 100 / judged;
    return s;
}
