#pragma once
// The pause panel's resume button: switches the "OnPause" toggle off; the next frame step of
// the play statistics resumes the play.

#include "engine/core/Component.h"

class Continue : public engine::Component {
public:
    void ContinuePlay();
};
