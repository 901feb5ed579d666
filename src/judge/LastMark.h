#pragma once
// The result of the last play, as the results screen reads it (PlayData::LM) and as the file
// "LastMark.json" in the private data folder holds it: these keys in this order, lastScore a
// string, the rest integers. `miss` counts bads and misses together, as the accuracy and the
// rank take them; `bad` (last, so the first seven keys keep their places) tells the bads apart
// for the results screen.

#include <string>

#include "engine/storage/JsonRecord.h"
#include "state/Save.h"

struct LastMark {
    std::string lastScore;  ///< the score as shown on the HUD: eight digits with leading zeros
    int scoreint = 0;       ///< Stats::score
    int maxCombo = 0;       ///< Stats::maxCombo
    int perfect = 0;        ///< Stats::perfect (pure perfects included)
    int purePerfect = 0;    ///< Stats::purePerfect
    int good = 0;           ///< Stats::good
    int miss = 0;           ///< Stats::bad + Stats::miss
    int bad = 0;            ///< Stats::bad (counted in miss too)
    TOVARIN_RECORD(LastMark, lastScore, scoreint, maxCombo, perfect, purePerfect, good, miss, bad)

    /// The record as a personal-record entry for a chart of `level`: the counts, the score,
    /// rank = (0.6 × good + perfect) ÷ (good + perfect + miss) × level in single precision and
    /// acc = the same ratio in percent in double precision; both 0 without a judged note.
    [[nodiscard]] Score ToClassScore(float level) const;

    bool operator==(const LastMark&) const = default;
};
