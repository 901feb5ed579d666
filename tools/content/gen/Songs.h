#pragma once
// Everything a song folder holds: the music and its preview, the illustration, one chart per
// difficulty, and the optional screen-effect and message timelines.

#include <string>
#include <vector>

#include "Catalogue.h"
#include "Chart.h"
#include "Music.h"
#include "Output.h"

namespace contentgen {

/// The cheap part of a song: its composition and charts (no sound rendered yet).
struct SongPlan {
    Composition composition;
    std::vector<ChartFile> charts;  ///< by difficulty
    std::vector<double> levels;     ///< level constants by difficulty
};

SongPlan PlanSong(const SongEntry& song);

/// Writes the charts and the timelines of the song (and the message texts they name).
void WriteSongData(const SongEntry& song, const SongPlan& plan, ContentWriter& out);

/// Renders and writes "audio", "preview" and "bg": the slow part.
void WriteSongMedia(const SongEntry& song, const SongPlan& plan, ContentWriter& out);

/// The catalogue "ChapterList" with the level constants of every song.
std::string ChapterListJson(const std::vector<SongPlan>& plans);

/// Vorbis quality of the packaged music.
inline constexpr float kMusicQuality = 0.4f;

}  // namespace contentgen
