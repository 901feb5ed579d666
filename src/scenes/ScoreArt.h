#pragma once
// The results screen's own pictures, drawn in code in the game's style (glowing outlines on
// dark ink): the full-combo and all-perfect badges, the glowing divider and the vignette laid
// over the chart's picture. The rank pictures, coin, arrow and panels are the selection
// screen's (SongChooseArt).

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace tovarin::scenes {

struct ScoreArt {
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    /// Badges, 256 × 112 px, final colours: "FC" in cyan, "AP" in gold with a second ring.
    SpritePtr fullCombo, allPerfect;
    /// A soft horizontal line, white, 256 × 8 px (tinted by the scene).
    SpritePtr divider;
    /// Darkens the edges of the screen: transparent in the middle, black towards the corners.
    std::shared_ptr<engine::Texture> vignette;

    /// Drawn on the first call and shared afterwards.
    static std::shared_ptr<const ScoreArt> Make();
};

}  // namespace tovarin::scenes
