/*
 * Puts the process-wide values of the classes included here back to their start by calling each
 * one's ResetStatics in turn. The list is kept by hand: a class with statics that no call here
 * reaches carries its values over from one play into the next one of the same process.
 */
#include "app/GameStatics.h"

#include "chart/ChartLoader.h"
#include "effects/BlurEffect.h"
#include "judge/FingerTouches.h"
#include "judge/PlayData.h"
#include "judge/ReadLastMark.h"
#include "judge/Stats.h"
#include "select/Chosen.h"
#include "select/ChosenTriangle.h"
#include "select/DiffColor.h"
#include "select/DifficulttiesSegments.h"
#include "select/ReadChartList.h"
#include "shell/AccountPlatform.h"
#include "state/ReplayWatch.h"
#include "state/StaticThings.h"
#include "story/GeneratePlots.h"
#include "story/RedDot.h"

namespace tovarin {

void ResetGameStatics() {
    // Each class with process-wide values adds its reset here.
    StaticThings::ResetStatics();
    ChartLoader::ResetStatics();
    Stats::ResetStatics();
    FingerTouches::ResetStatics();
    PlayData::ResetStatics();
    ReadLastMark::ResetStatics();
    BlurEffect::ResetStatics();
    ReadChartList::ResetStatics();
    Chosen::ResetStatics();
    ChosenTriangle::ResetStatics();
    DifficulttiesSegments::ResetStatics();
    DiffColor::ResetStatics();
    AccountPlatform::ResetStatics();
    GeneratePlots::ResetStatics();
    RedDot::ResetStatics();
    ReplayWatch::ResetStatics();
}

}  // namespace tovarin
