#pragma once
// The save record stored in the preference entry "save": per catalogue song and difficulty the
// best result.

#include <vector>

#include "engine/storage/JsonRecord.h"

/// One result. In the save record only `score` and `rank` are ever set.
struct Score {
    int sPer = 0;      ///< "Pure Perfect" judgments (also counted in bPer)
    int bPer = 0;      ///< "Perfect" judgments, pure ones included
    int good = 0;      ///< "Good" judgments
    int miss = 0;      ///< bad and missed notes
    int maxCombo = 0;  ///< longest combo
    int score = 0;     ///< score of the play
    float rank = 0;    ///< accuracy as a fraction times the chart's level constant
    double acc = 0;    ///< accuracy in percent

    TOVARIN_RECORD(Score, sPer, bPer, good, miss, maxCombo, score, rank, acc)
};

/// The results of one song, indexed by difficulty (0 EASY ... 4 NEO).
struct SongSave {
    std::vector<Score> scores;

    TOVARIN_RECORD(SongSave, scores)
};

struct Save {
    std::vector<int> Unlocked_Songs;              ///< carried, never used
    std::vector<std::vector<bool>> Unlocked_Diff;  ///< declared only: not part of the stored document
    std::vector<SongSave> Scores;                  ///< indexed by catalogue song id
    int Plots_Progress = 0;                        ///< carried, never used

    TOVARIN_RECORD(Save, Unlocked_Songs, Scores, Plots_Progress)
};
