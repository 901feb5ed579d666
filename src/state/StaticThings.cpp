#include "state/StaticThings.h"

#include <algorithm>

std::vector<int> StaticThings::UpdateSongs(const std::vector<int>* ori, int list) {
    std::vector<int> out(static_cast<std::size_t>(std::max(list, 0)), 0);
    if (ori == nullptr) return out;
    if (!ori->empty() && ori->size() <= out.size()) std::copy(ori->begin(), ori->end(), out.begin());
    return out;
}

void StaticThings::ResetStatics() {
    ChosenMemory.clear();
    ChosenPlotMemo.clear();
    ChosenChapterMemo = 0;
    CharaSkin = 0;
    chartDisplayName.clear();
    choosedChart.clear();
    displayName.clear();
    difficulty = 0;
    speed = 0;
    isAutoPlay = false;
    isSE = false;
    isADNS = false;
    offset = 0;
    shownotesoffset = 0;
    backgroundLight = 0;
    tempoLineLight = 0;
    chosenChapterID = 0;
    chosenSongID = 0;
    songLevel = 0;
    noteDistance = 0;
    SceneNum = 0;
    isPlotMode = false;
    ToScene = -1;
    SongToUnlock = -1;
}
