#pragma once
// The song catalogue: every song's place, names, style, tempo, key, difficulties, price and
// colours, and the song-list chapters.

#include <array>
#include <string>
#include <vector>

#include "Composer.h"
#include "Image.h"

namespace contentgen {

/// What the song's illustration shows.
enum class ArtMotif { Sunrise, City, Pixel, Rings, Rain, Circuit, Mountains, Gears, Flame, Stars, Ocean, Glitch,
                      Fireworks, Moon, Aurora, Garden, Prism, Meadow, Synthwave };

struct SongEntry {
    int id = 0;
    std::string folder;       ///< chart folder below "Charts/"
    std::string name, composer, painter;
    std::vector<std::string> mappers;  ///< one per difficulty
    int cost = 0;
    bool hidden = false;
    SongSpec spec;
    ArtMotif motif = ArtMotif::Rings;
    std::array<Rgb, 3> palette{};      ///< light accent, second accent, dark base
    bool effect = false;               ///< ships a screen-effect timeline
    bool text = false;                 ///< ships a message timeline
    int chapter = -1;                  ///< song-list chapter, -1 for none
    int dualFrom = 3;                  ///< first difficulty with a second triangle
    bool neoCanPause = true;

    int Difficulties() const { return static_cast<int>(mappers.size()); }
};

struct SongChapter {
    std::string bigName, smallName;
    std::vector<int> songIds;
};

/// Every song, indexed by id (entry i has id i).
const std::vector<SongEntry>& Songs();
const std::vector<SongChapter>& SongChapters();

/// Chart file names by difficulty index.
inline constexpr std::array<const char*, 5> kDifficultyFiles = {"Easy", "Normal", "Ultra", "Extreme", "NEO"};

/// Catalogue entry standing in for a hidden song that is still locked, and the introduction.
inline constexpr int kHiddenStandIn = 13;
inline constexpr int kIntroduction = 22;

}  // namespace contentgen
