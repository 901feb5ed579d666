#pragma once
// The packaged song catalogue "ChapterList": the chapters of the free-play song list and one
// entry per song with its charts by difficulty. A song's id is its index in SongInfos, also
// used by the profile's unlock levels and the save record's scores.

#include <string>
#include <vector>

#include "engine/storage/JsonRecord.h"

namespace Tovarin::SongList {

/// One chart of a song.
struct ClassDiff {
    float Fixed = 0;     ///< level constant; shown as its whole part, "+" when the fraction exceeds 0.5
    std::string Mapper;  ///< chart designer

    TOVARIN_RECORD(ClassDiff, Fixed, Mapper)
};

struct ClassSongInfo {
    int id = 0;                   ///< carried, not read (the list index is the id)
    int cost = 0;                 ///< non-zero: the song can be bought with coins
    bool Lock = false;            ///< carried, not read
    bool Original = false;        ///< carried, not read
    bool Hidden = false;          ///< hidden song: stands for entry 13 on the wheel until unlocked
    std::vector<int> rewards;     ///< carried, not read
    std::string FilePath;         ///< chart folder below "Charts/"
    std::string Name;             ///< title
    std::string Composer;
    std::string Painter;          ///< illustrator
    std::vector<ClassDiff> Diff;  ///< charts by difficulty index, up to 5

    TOVARIN_RECORD(ClassSongInfo, id, cost, Lock, Original, Hidden, rewards, FilePath, Name, Composer, Painter, Diff)
};

/// A chapter of the free-play song list.
struct ClassChapters {
    std::string BigName;       ///< title
    std::string SmallName;     ///< subtitle
    std::vector<int> SongIDs;  ///< song ids in wheel order

    TOVARIN_RECORD(ClassChapters, BigName, SmallName, SongIDs)
};

struct Songlist {
    int ChapterNum = 0;                    ///< chapters offered on the chapter screen
    std::vector<ClassChapters> Chapters;   ///< indexed by chapter id
    int SongNum = 0;                       ///< carried, not read
    std::vector<ClassSongInfo> SongInfos;  ///< every song, indexed by song id

    TOVARIN_RECORD(Songlist, ChapterNum, Chapters, SongNum, SongInfos)
};

}  // namespace Tovarin::SongList
