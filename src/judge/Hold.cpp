/*
 * Sizes a hold once from its note's duration and the speed setting: 1000 ms at speed 100 gives
 * about 210. Without a note the scale is untouched.
 */
#include "judge/Hold.h"

#include "chart/LaneConstants.h"
#include "chart/NoteStatus.h"
#include "engine/core/Transform.h"
#include "judge/NoteScript.h"
#include "state/StaticThings.h"

void Hold::Start() {
    if (auto* ns = GetComponent<NoteScript>()) thisNote = ns->thisNote;
    if (!thisNote) return;
    transform().SetLocalScale(
        {1, thisNote->holdTime * tovarin::kHoldUnitsPerMs * tovarin::kHoldLengthScale * static_cast<float>(StaticThings::speed) / 100, 1});
}
