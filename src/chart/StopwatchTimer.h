#pragma once
// Holder of the play stopwatch, on the same object as the ChartLoader. The stopwatch runs on
// the engine's clock (virtual in headless runs), can be started, stopped (keeping its
// reading), reset and read in whole milliseconds.

#include "engine/core/Component.h"
#include "engine/core/Stopwatch.h"

class StopwatchTimer : public engine::Component {
public:
    engine::Stopwatch stopwatch;

    /// Replaces the stopwatch with a new, stopped one at zero.
    void init() { stopwatch = engine::Stopwatch(); }
};
