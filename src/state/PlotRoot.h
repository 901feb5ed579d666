#pragma once
// The packaged story catalogue "Languages/<language>/Plots/PlotInfo": the story chapters, the
// plot nodes on each chapter's map and every plot with its song, texts, dialogue and rewards.
//
// std::optional marks the fields whose readers tell an absent key from an empty value:
// `Child`, `FilePath` and `Rewards` (absent: no lines, no dialogue, no rewards).

#include <optional>
#include <string>
#include <vector>

#include "engine/storage/JsonRecord.h"

namespace Tovarin::PlotClass {

/// A plot node on a chapter's map.
struct Branch {
    int id = 0;                               ///< plot number: index into PlotRoot::Plots and Profile::Plots
    std::vector<int> Position;                ///< [x, y] on the map
    std::optional<std::vector<int>> Child;    ///< branch indices in this chapter joined by lines

    TOVARIN_RECORD(Branch, id, Position, Child)
};

struct Chapter {
    std::string BigName;            ///< title on the story chapter screen
    std::string SmallName;          ///< subtitle
    std::string ImagePath;          ///< packaged texture of the chapter's picture
    std::string Summary;
    std::vector<Branch> Branches;   ///< the map's nodes, by branch index

    TOVARIN_RECORD(Chapter, BigName, SmallName, ImagePath, Summary, Branches)
};

struct Plot {
    int id = 0;                                ///< identifier, unique among plots
    int SongID = 0;                            ///< index into the song catalogue's SongInfos
    std::string Name;                          ///< short name
    std::string DisplayName;                   ///< node text and info panel title
    std::string Summary;                       ///< info panel text
    std::optional<std::string> FilePath;       ///< dialogue thread below "Languages/zh_hans/"; absent: none
    std::optional<std::vector<int>> Rewards;   ///< plot numbers opened by mastering the song

    TOVARIN_RECORD(Plot, id, SongID, Name, DisplayName, Summary, FilePath, Rewards)
};

struct PlotRoot {
    std::vector<Chapter> Chapters;  ///< story chapters in display order
    std::vector<Plot> Plots;        ///< all plots, by plot number

    TOVARIN_RECORD(PlotRoot, Chapters, Plots)
};

}  // namespace Tovarin::PlotClass
