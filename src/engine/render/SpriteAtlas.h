#pragma once
// Packs many small pictures into one texture, so that sprites drawn together (a play field's
// notes, bursts and markers) share a texture and the renderer can draw them in one batch.
//
// Each sprite's area is copied into the atlas with its edge pixels repeated into a gutter
// around it, so bilinear sampling up to a sprite's border gives exactly what clamping the
// sprite's own texture gave: the pictures look the same as before they were packed. The
// returned sprites keep their names, sizes, pivots, pixel densities and borders.
//
// Only sprites whose texture has CPU pixels, bilinear or point filtering like the first one
// and clamped wrapping can be packed; any other sprite is returned unchanged. Sprites that
// share a texture area share one copy of it.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

struct SpriteAtlas {
    /// The packed texture (null when nothing could be packed).
    std::shared_ptr<Texture> texture;
    /// The sprites of PackSprites' input, in its order, moved onto `texture`.
    std::vector<Sprite> sprites;
};

/// Gutter of repeated edge pixels around each picture of an atlas.
inline constexpr int kAtlasGutter = 2;

/// Packs `sprites` into one texture named `name` (rows of pictures, tallest first, at most
/// `maxWidth` pixels wide).
SpriteAtlas PackSprites(std::span<const Sprite> sprites, std::string name, int maxWidth = 2048);

}  // namespace engine
