#pragma once
// The selection screen's pictures, all made in code in the play screen's style (glowing white
// and cyan triangles on dark): the rank pictures, the tile's frame and highlight backing, the
// material that cuts a song picture to the tile triangle, icons, the 9-sliced panel and
// difficulty segment, the difficulty badge, the purchase burst and the backdrop.
//
// The tile is an equilateral triangle whose apex points left and whose right edge is vertical,
// kTileHeight units tall and kTileWidth wide. Every tile picture (frame, backing) has its
// pivot at the centre of that triangle's bounding box, so they line up when drawn at the same
// place with scale 1. A song picture drawn with tilePictureMaterial must be stretched over the
// same box (a SpriteRenderer in Sliced mode with size = {kTileWidth, kTileHeight}, or a scale
// of box size / sprite size), from a sprite over its whole texture; the shader crops the
// texture to the box's shape without distorting it and cuts it to the triangle, soft-edged.

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace tovarin::scenes {

struct SongChooseArt {
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    static constexpr float kTileHeight = 1.4f;
    static constexpr float kTileWidth = kTileHeight * 0.8660254f;  // height * sqrt(3) / 2
    /// Pixel density of the tile pictures.
    static constexpr float kTilePixelsPerUnit = 200;
    /// Name of the shader of tilePictureMaterial (registered by Make()).
    static constexpr const char* kTilePictureShader = "Select/TilePicture";

    // Rank pictures, the selection screen's sprites A, B, C, D, Gamma, Sigma, C_Sigma:
    // square (128 px), final colours, transparent around, pivot centre.
    SpritePtr rankA, rankB, rankC, rankD, rankGamma, rankSigma, rankCSigma;
    // Tile: see above.
    SpritePtr tileFrame;     ///< white outline of the triangle with a faint glow (tinted by the scene)
    SpritePtr tileBacking;   ///< white soft-glow triangle behind the focused tile (faded 0..1)
    /// Draws any sprite cut to the tile triangle (the song picture in the child "Images").
    /// Its property "_Softness" is the width of the soft edge in tile heights.
    std::shared_ptr<engine::Material> tilePictureMaterial;
    SpritePtr lockIcon;      ///< padlock, white, 128 px
    SpritePtr coinIcon;      ///< gold coin with a triangle mark, 128 px
    SpritePtr arrowUp;       ///< glowing chevron pointing up, white, 128 px
    SpritePtr playIcon;      ///< glowing triangle pointing right, white, 128 px
    SpritePtr panel;         ///< rounded card, 9-sliced (border set), white
    SpritePtr segment;       ///< one difficulty segment, white, 9-sliced
    SpritePtr badge;         ///< difficulty badge: a hexagon, white, 128 px
    SpritePtr purchaseBurst; ///< purchase effect picture (white/gold burst), 256 px
    std::shared_ptr<engine::Texture> backdrop;  ///< screen background when no song picture

    /// The pictures, drawn on the first call (no file I/O) and shared afterwards: every
    /// caller gets the same object, including the one tilePictureMaterial.
    static std::shared_ptr<const SongChooseArt> Make();
    /// Draws a new set (Make keeps the first one).
    static std::shared_ptr<const SongChooseArt> Draw();
};

}  // namespace tovarin::scenes
