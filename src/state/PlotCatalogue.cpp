/*
 * Builds the path of a language's story catalogue, parses its text and checks the numbers by which
 * its records refer to each other. ValidatePlotRoot walks the chapters' branches first and the
 * plots second, adding a message for each fault, so one pass reports them together. At spells the
 * place of a fault and InRange tests an index against a list's size.
 */
#include "state/PlotCatalogue.h"

#include <set>

#include "engine/storage/JsonRecord.h"

namespace Tovarin::PlotClass {
namespace {

// At("Chapters", 2) gives "Chapters[2]"; joined with a dot, the pieces read as a path into the
// document.
std::string At(std::string_view array, std::size_t index) {
    return std::string(array) + "[" + std::to_string(index) + "]";
}

// The sign is tested first, so the cast sees no negative value. An empty list has no valid index.
bool InRange(int value, std::size_t size) { return value >= 0 && static_cast<std::size_t>(value) < size; }

}  // namespace

std::string PlotCataloguePath(std::string_view language) {
    return "Languages/" + std::string(language) + "/Plots/PlotInfo";
}

engine::Result<PlotRoot> ParsePlotRoot(std::string_view text, std::string_view sourceName) {
    return engine::ParseRecord<PlotRoot>(text, sourceName);
}

std::vector<std::string> ValidatePlotRoot(const PlotRoot& root, int songCount) {
    std::vector<std::string> problems;
    const std::size_t plots = root.Plots.size();
    for (std::size_t c = 0; c < root.Chapters.size(); ++c) {
        const Chapter& chapter = root.Chapters[c];
        for (std::size_t b = 0; b < chapter.Branches.size(); ++b) {
            const Branch& branch = chapter.Branches[b];
            const std::string where = At("Chapters", c) + "." + At("Branches", b);
            // A branch's id is a position in root.Plots, not a match for some Plot's own id.
            if (!InRange(branch.id, plots)) {
                problems.push_back(where + ".id: " + std::to_string(branch.id) + " is not a plot number (" +
                                   std::to_string(plots) + " plots)");
            }
            if (branch.Position.size() < 2) {
                problems.push_back(where + ".Position: needs [x, y], has " + std::to_string(branch.Position.size()) +
                                   " numbers");
            }
            // Child is optional, and a branch without it has nothing to check here.
            if (branch.Child) {
                for (std::size_t k = 0; k < branch.Child->size(); ++k) {
                    const int child = (*branch.Child)[k];
                    // Children are positions among the same chapter's branches: with 3 branches, 0
                    // to 2 pass, whatever other chapters hold.
                    if (!InRange(child, chapter.Branches.size())) {
                        problems.push_back(where + "." + At("Child", k) + ": " + std::to_string(child) +
                                           " is not a branch of this chapter (" +
                                           std::to_string(chapter.Branches.size()) + " branches)");
                    }
                }
            }
        }
    }
    std::set<int> ids;
    for (std::size_t p = 0; p < plots; ++p) {
        const Plot& plot = root.Plots[p];
        const std::string where = At("Plots", p);
        // insert reports false for an id already in the set, so ids 4, 7, 4 give one message, at
        // Plots[2]. The id need not equal the plot's position.
        if (!ids.insert(plot.id).second) problems.push_back(where + ".id: " + std::to_string(plot.id) + " is used twice");
        if (plot.SongID < 0 || plot.SongID >= songCount) {
            problems.push_back(where + ".SongID: " + std::to_string(plot.SongID) + " is not a song of the catalogue (" +
                               std::to_string(songCount) + " songs)");
        }
        if (plot.Rewards) {
            for (std::size_t r = 0; r < plot.Rewards->size(); ++r) {
                const int reward = (*plot.Rewards)[r];
                // Rewards, like branch ids, are positions in root.Plots.
                if (!InRange(reward, plots)) {
                    problems.push_back(where + "." + At("Rewards", r) + ": " + std::to_string(reward) +
                                       " is not a plot number (" + std::to_string(plots) + " plots)");
                }
            }
        }
    }
    return problems;
}

}  // namespace Tovarin::PlotClass
