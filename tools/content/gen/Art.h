#pragma once
// Procedural pictures: song illustrations, chapter pictures, title-screen frames, characters,
// story backgrounds and interface pictures.

#include <array>
#include <cstdint>

#include "Catalogue.h"
#include "Image.h"

namespace contentgen {

/// A song illustration (square) in the song's colours.
Image SongArt(ArtMotif motif, const std::array<Rgb, 3>& palette, std::uint64_t seed, int size);

/// A landscape picture of `motif` (story backgrounds, chapter pictures) at width x height.
Image Scene(ArtMotif motif, const std::array<Rgb, 3>& palette, std::uint64_t seed, int width, int height);

/// Frame k (1-based) of `count` of the looping title-screen animation.
Image TitleFrame(int k, int count, int width, int height);

/// How a character looks: hair, eyes, clothes, and the expression of one picture.
struct CharacterLook {
    Rgb hair, eyes, coat, accent, skin;
    int hairStyle = 0;   ///< 0 short, 1 long, 2 twin tails, 3 spiky
    int accessory = 0;   ///< 0 none, 1 ribbon, 2 headphones, 3 hat, 4 visor
    int expression = 0;  ///< 0 calm, 1 smile, 2 surprised, 3 sad, 4 determined
};

/// A standing character picture with a transparent background.
Image CharacterPicture(const CharacterLook& look, int width, int height);

}  // namespace contentgen
