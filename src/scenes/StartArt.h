#pragma once
// The title screen's pictures, drawn in code: 9-sliced rounded shapes for buttons and cards,
// the glow behind the wordmark, the shade that keeps the lower texts legible over the
// animated background, and two icons.

#include <memory>

#include "engine/render/Sprite.h"

namespace tovarin::scenes {

struct StartArt {
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    SpritePtr pill;         ///< white, 9-sliced: a 64-unit-high rect drawn with it is a pill
    SpritePtr pillOutline;  ///< the pill's 2-unit outline only, white, 9-sliced
    SpritePtr card;         ///< white rounded card, 9-sliced
    SpritePtr glow;         ///< soft white ellipse fading to transparent, for behind texts
    SpritePtr shade;        ///< white, transparent at the top, opaque at the bottom (tinted by the scene)
    SpritePtr powerIcon;    ///< white power symbol, 128 px
    SpritePtr playIcon;     ///< white triangle pointing right, 128 px

    /// The pictures, drawn on the first call and shared afterwards.
    static std::shared_ptr<const StartArt> Make();
};

}  // namespace tovarin::scenes
