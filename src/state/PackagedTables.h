#pragma once
// The packaged tables the start-up load needs: the language list "Languages", the song
// catalogue "ChapterList" and the story catalogue. Each is read and checked here; a table that
// is missing, does not parse or refers to entries that do not exist yields an error naming
// the table, which the start-up load reports as a fatal content error.

#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Result.h"
#include "state/LanguageRecords.h"
#include "state/PlotRoot.h"
#include "state/Songlist.h"

namespace tovarin {

inline constexpr const char* kLanguagesTable = "Languages";
inline constexpr const char* kSongCatalogueTable = "ChapterList";

/// The song ids of the chapters that are not songs of the catalogue, and a chapter count
/// beyond the chapters listed, one message each. Empty when the catalogue is sound.
std::vector<std::string> ValidateSonglist(const Tovarin::SongList::Songlist& songs);

/// The packaged language list.
engine::Result<Tovarin::Language::LanguageJson> LoadLanguageList();
/// The packaged song catalogue, checked by ValidateSonglist.
engine::Result<Tovarin::SongList::Songlist> LoadSongCatalogue();
/// The packaged story catalogue of `language`, checked by ValidatePlotRoot against a song
/// catalogue of `songCount` songs.
engine::Result<Tovarin::PlotClass::PlotRoot> LoadPlotCatalogue(std::string_view language, int songCount);

}  // namespace tovarin
