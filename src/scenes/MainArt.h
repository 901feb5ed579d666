#pragma once
// The menu screens' own pictures, drawn in code in the selection screen's style (white,
// glowing, on dark), beside the ones they share with it (SongChooseArt): the icons of the
// story, settings, player and back controls, and the shade that keeps a title legible over a
// chapter picture.

#include <memory>

#include "engine/render/Sprite.h"

namespace tovarin::scenes {

struct MainArt {
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    SpritePtr bookIcon;    ///< an open book, white, 128 px
    SpritePtr gearIcon;    ///< a cog, white, 128 px
    SpritePtr avatarIcon;  ///< head and shoulders in a ring, white, 128 px
    SpritePtr backIcon;    ///< a chevron pointing left, white, 128 px
    SpritePtr shade;       ///< transparent at the top to opaque black at the bottom
    SpritePtr glowLine;    ///< a soft horizontal line, bright in the middle, white
    SpritePtr dot;         ///< a small soft-edged disc, white, 32 px

    /// The pictures, drawn on the first call and shared afterwards.
    static std::shared_ptr<const MainArt> Make();
};

}  // namespace tovarin::scenes
