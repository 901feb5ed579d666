#pragma once
// The hit marker: when shown it turns to (90, -90, -90), sits on the line in the note's lane
// (2 * positionX, 0, 0) and flies away along the lane to z = 1600 with an out-circular ease
// (2.4 s for a "Flick", 1.2 s otherwise); after 2.5 s (Flick) or 1.3 s it goes back to the
// object pool (an object not from the pool is destroyed). Markers are pooled: the spawner
// sets `thisNote` and calls Begin(), so the marker is in place in the frame it is first drawn;
// otherwise the set-up runs on the first frame after each spawn at which `thisNote` is set.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

struct NoteStatus;

class Hit : public engine::Component {
public:
    /// Seconds a marker stays: a flick's, and any other's.
    static constexpr float kFlickLifetime = 2.5f;
    static constexpr float kLifetime = 1.3f;

    NoteStatus* thisNote = nullptr;  ///< set right after the marker is spawned

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    /// Sets the marker up now (once per spawn; nothing without `thisNote`).
    void Begin();

private:
    bool begun_ = false;
    float age_ = 0;
    float lifetime_ = kLifetime;
    engine::Tween fly_;
};
