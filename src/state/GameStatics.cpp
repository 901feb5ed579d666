#include "state/GameStatics.h"

#include "state/StaticThings.h"

namespace tovarin {

void ResetGameStatics() {
    // Each class with process-wide values adds its reset here.
    StaticThings::ResetStatics();
}

}  // namespace tovarin
