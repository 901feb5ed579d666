#pragma once
// The current play's result in memory; the results screen reads it from here.

#include <optional>

#include "judge/LastMark.h"

struct PlayData {
    /// Empty until the play statistics of a play scene have been created.
    inline static std::optional<LastMark> LM;

    static void ResetStatics() { LM.reset(); }
};
