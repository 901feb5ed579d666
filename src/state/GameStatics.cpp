#include "state/GameStatics.h"

#include "chart/ChartLoader.h"
#include "effects/BlurEffect.h"
#include "judge/FingerTouches.h"
#include "judge/PlayData.h"
#include "judge/Stats.h"
#include "state/StaticThings.h"

namespace tovarin {

void ResetGameStatics() {
    // Each class with process-wide values adds its reset here.
    StaticThings::ResetStatics();
    ChartLoader::ResetStatics();
    Stats::ResetStatics();
    FingerTouches::ResetStatics();
    PlayData::ResetStatics();
    BlurEffect::ResetStatics();
}

}  // namespace tovarin
