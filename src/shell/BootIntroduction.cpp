/*
 * Only assigns the introduction's values to the shared static state; it loads no scene, so the
 * caller does that afterwards.
 */
#include "shell/BootIntroduction.h"

#include "state/StaticThings.h"

void BootIntroduction::Boot() {
    StaticThings::chartDisplayName = kDisplayName;
    StaticThings::choosedChart = kChart;
    StaticThings::chosenSongID = kSongID;
    StaticThings::songLevel = kSongLevel;
    StaticThings::difficulty = kDifficulty;
    StaticThings::ToScene = kAfterResults;
    StaticThings::SongToUnlock = kSongToUnlock;
}
