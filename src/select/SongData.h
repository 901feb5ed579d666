#pragma once
// Reading the selection screen's data without reading out of range: the song entry shown
// when an id has none, and stored scores by song and difficulty.

#include "state/Save.h"
#include "state/Songlist.h"

/// Entry `id` of the wheel's catalogue, or an empty entry (no difficulties) when there is none.
[[nodiscard]] const Tovarin::SongList::ClassSongInfo& SongOrEmpty(int id);

/// The `Diff` entry of `song` at `difficulty`, or null.
[[nodiscard]] const Tovarin::SongList::ClassDiff* DiffOf(const Tovarin::SongList::ClassSongInfo& song, int difficulty);

/// The stored score list of song `id` in `save`, or null when the record has no such entry.
[[nodiscard]] std::vector<Score>* StoredList(Save& save, int id);

/// The stored score of song `id` at `difficulty`; an empty score where the record has none.
[[nodiscard]] Score StoredScore(const Save& save, int id, int difficulty);
