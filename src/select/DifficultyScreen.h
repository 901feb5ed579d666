#pragma once
// Labels the chosen difficulty by name ("Easy" .. "Neo") on its own object's text at start.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

class DifficultyScreen : public engine::Component {
public:
    std::shared_ptr<const engine::Sprite> Easy, Normal, Ultra, Extreme;  ///< not used

    void Start() override;
};
