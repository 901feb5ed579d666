#pragma once
// On hold note objects (which template carries it is scene data): when the object is first
// started it takes thisNote from the NoteScript beside it and stretches itself to
// (1, holdTime * 9 * 0.02333 * speed / 100, 1). Once the note pass places the hold, the scale is
// the note pass's.

#include "engine/core/Component.h"

struct NoteStatus;

class Hold : public engine::Component {
public:
    float holdTime = 0, leftTime = 0, noteDistance = 0;  ///< not set by code
    NoteStatus* thisNote = nullptr;

    void Start() override;
};
