#pragma once
// The play background's dark cover: at start its own image turns black with opacity
// 1 − StaticThings::backgroundLight (brightness 0.2 gives 0.8), clamped to 0..1.

#include "engine/core/Component.h"

class ChangeClear : public engine::Component {
public:
    void Start() override;
};
