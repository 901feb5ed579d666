#pragma once
// The current play's result in memory; the results screen reads it from here.

#include <optional>
#include <vector>

#include "judge/LastMark.h"
#include "judge/TimingAnalysis.h"

struct PlayData {
    /// Empty until the play statistics of a play scene have been created.
    inline static std::optional<LastMark> LM;
    /// Every judgment of the last play, in order, for the results screen's timing analysis.
    /// Kept in memory only: it describes the play just finished, and "LastMark.json" stays the
    /// small record its readers know.
    inline static std::vector<tovarin::JudgedHit> hits;
    /// The audio offset setting `hits` were judged with (their offsets already include it), so
    /// the offset they suggest stays the same once the setting has changed.
    inline static int hitsOffset = 0;

    static void ResetStatics() {
        LM.reset();
        hits.clear();
        hitsOffset = 0;
    }
};
