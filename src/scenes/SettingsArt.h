#pragma once
// Pictures of the settings screens' offset check, drawn in code: the test note, the judgment
// line, the glow behind it ("Capsule", tinted with the tempo-line brightness) and the hit ring.

#include <memory>

#include "engine/render/Sprite.h"

namespace tovarin::scenes {

struct SettingsArt {
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    SpritePtr note;     ///< a rounded bar with a bright core, white, 256 × 64 px
    SpritePtr line;     ///< the judgment line: a thin bright bar, white, 512 × 32 px
    SpritePtr band;     ///< the lane: soft at its sides, faint, white, 256 × 64 px (stretched)
    SpritePtr hitRing;  ///< a glowing ring, white, 128 px

    /// The pictures, drawn on the first call and shared afterwards.
    static std::shared_ptr<const SettingsArt> Make();
};

}  // namespace tovarin::scenes
