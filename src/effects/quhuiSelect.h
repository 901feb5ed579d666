#pragma once
// Shows the chosen song's background picture ("Charts/" + choosedChart + "/bg") in the image
// on its own object, as a sprite of the whole picture pivoted at its centre. A song without a
// picture leaves the image as the scene drew it.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class Texture;
}

class quhuiSelect : public engine::Component {
public:
    void Awake() override;

private:
    std::shared_ptr<engine::Texture> BackGround;
    engine::Sprite Illistion;
};
