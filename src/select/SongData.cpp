/*
 * Range-checked lookups in the catalogue and the save: a negative index or one past the end yields
 * an empty value or null.
 */
#include "select/SongData.h"

#include "select/ReadChartList.h"

const Tovarin::SongList::ClassSongInfo& SongOrEmpty(int id) {
    // Static, so the returned reference outlives the call; all ids without an entry share this
    // object.
    static const Tovarin::SongList::ClassSongInfo kEmpty;
    const auto* song = ReadChartList::Song(id);
    return song ? *song : kEmpty;
}

const Tovarin::SongList::ClassDiff* DiffOf(const Tovarin::SongList::ClassSongInfo& song, int difficulty) {
    if (difficulty < 0 || static_cast<std::size_t>(difficulty) >= song.Diff.size()) return nullptr;
    return &song.Diff[static_cast<std::size_t>(difficulty)];
}

// The pointer leads into the caller's save, so it must not be kept after save is destroyed or its
// Scores vector reallocates.
std::vector<Score>* StoredList(Save& save, int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= save.Scores.size()) return nullptr;
    return &save.Scores[static_cast<std::size_t>(id)].scores;
}

Score StoredScore(const Save& save, int id, int difficulty) {
    if (id < 0 || static_cast<std::size_t>(id) >= save.Scores.size()) return {};
    const auto& list = save.Scores[static_cast<std::size_t>(id)].scores;
    if (difficulty < 0 || static_cast<std::size_t>(difficulty) >= list.size()) return {};
    return list[static_cast<std::size_t>(difficulty)];
}
