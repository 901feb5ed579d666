#pragma once
// The settings document stored in "Settings.json" in the private data folder: the player's
// timing and display settings and the screens' remembered positions.

#include <string>
#include <vector>

#include "engine/storage/JsonRecord.h"

struct Settings {
    std::string SongSelected;         ///< chart folder of the last chosen song (choosedChart)
    std::vector<int> EachSongID;      ///< per song-catalogue chapter, the last wheel position
    std::vector<int> EachPlotID;      ///< per branch of the remembered story chapter
    int EachChapterID = 0;            ///< remembered story chapter
    int CharaSkin = 0;                ///< skin of the selected character
    int Offset = 0;                   ///< audio timing offset, ms
    int ShowNotesOffset = 0;          ///< note display offset, ms
    int Speed = 0;                    ///< note speed
    float BackGroundLight = 0;        ///< background brightness, 0 to 1
    float TempoLineLight = 0;         ///< tempo line brightness, 0 to 1
    int Chart = 0;                    ///< remembered difficulty index, at most 2 (ULTRA)
    int NoteDistance = 0;             ///< visible note-lane length
    bool Auto = false;                ///< auto play
    bool SE = false;                  ///< hit sound effects
    bool ADNS = false;                ///< accelerating note approach
    // Hit feedback during play. Files written before these keys existed load with these values.
    bool JudgeText = true;            ///< the judgment text at each judged note, with early/late
    bool ShowAccuracy = true;         ///< the running accuracy beside the score
    bool HitErrorBar = false;         ///< the hit-error bar under the play field

    TOVARIN_RECORD(Settings, SongSelected, EachSongID, EachPlotID, EachChapterID, CharaSkin, Offset, ShowNotesOffset,
                   Speed, BackGroundLight, TempoLineLight, Chart, NoteDistance, Auto, SE, ADNS, JudgeText,
                   ShowAccuracy, HitErrorBar)
};
