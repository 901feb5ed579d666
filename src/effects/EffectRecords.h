#pragma once
// The effect timeline of a chart ("Charts/" + folder + "/Effect"): entries that ease one
// screen effect's strength from `sv` to `ev` between the play-clock times `st` and `et`.
// Keys are the field names in the order listed; a missing key keeps the default here.

#include <string>
#include <vector>

#include "engine/storage/JsonRecord.h"

/// One entry of the timeline.
struct EffectClass {
    float st = 0;      ///< ms of ChartLoader::runTime at which the entry begins (once runTime > st)
    float et = 0;      ///< ms; the strength change lasts (et - st) / 1000 s
    float sv = 0;      ///< strength set when the entry begins
    float ev = 0;      ///< strength reached at et
    std::string Type;  ///< the effect's name (EffectLoader::kEffectNames), matched exactly
    int Ease = 0;      ///< not read
    TOVARIN_RECORD(EffectClass, st, et, sv, ev, Type, Ease)
};

/// The timeline: entries in any order.
struct EffectList {
    std::vector<EffectClass> Effects;
    TOVARIN_RECORD(EffectList, Effects)
};
