#include "shell/BootIntroduction.h"

#include "state/StaticThings.h"

void BootIntroduction::Boot() {
    StaticThings::chartDisplayName = kDisplayName;
    StaticThings::choosedChart = kChart;
    StaticThings::chosenSongID = kSongID;
    StaticThings::songLevel = kSongLevel;
    StaticThings::difficulty = kDifficulty;
    // The level the song selection shows for the same chart, when the catalogue lists it.
    for (const auto& song : StaticThings::ChapterList.SongInfos)
        if (song.FilePath == kChart && static_cast<std::size_t>(kDifficulty) < song.Diff.size()) {
            StaticThings::songLevel = song.Diff[kDifficulty].Fixed;
            break;
        }
    StaticThings::ToScene = kAfterResults;
    StaticThings::SongToUnlock = kSongToUnlock;
}
