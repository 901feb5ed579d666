#pragma once
// How many hit bursts and hit markers of each template a chart can have on screen at once, so
// the play scene can make them before the music starts and the play itself creates nothing.
//
// Which note shows what (see NoteScript): a tap or a hold head shows a tap burst, the double
// ones if the note is doubled, perfect or good by its judgment (both templates are counted);
// a tap also shows the tap marker. A drag shows the single perfect tap burst; a flick the
// flick burst and the flick marker; a triangle note the flick burst; a hold's end the flick
// marker. A note is judged between 200 ms early and 180 ms late (drags, flicks, triangle
// notes and hold ends only from their time on), and each object stays for its lifetime plus
// a little for frame steps. The need of a template is the most objects whose stay can
// overlap, over the whole chart, capped at `cap`.

#include "chart/ChartRecords.h"

namespace tovarin {

struct HitEffectNeed {
    // Bursts.
    int tapPerfect = 0, tapGood = 0, tapDoublePerfect = 0, tapDoubleGood = 0, flick = 0;
    // Markers.
    int markerTap = 0, markerFlick = 0;

    bool operator==(const HitEffectNeed&) const = default;
};

/// How long each object stays, in seconds.
struct HitEffectLifetimes {
    float burst = 0;        ///< every burst
    float marker = 0;       ///< a marker of a tap or a hold's end
    float flickMarker = 0;  ///< a marker of a flick
};

[[nodiscard]] HitEffectNeed PeakHitEffects(const ChartsParent& chart, const HitEffectLifetimes& lifetimes, int cap);

}  // namespace tovarin
