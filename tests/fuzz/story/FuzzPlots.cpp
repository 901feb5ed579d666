// The story catalogue. Besides crashes it checks that a catalogue the check accepts can be
// walked by every reference in it the way the plot map walks it.

#include "fuzz/FuzzSupport.h"
#include "state/PlotCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovarin::fuzz;
    using namespace Tovarin::PlotClass;
    constexpr int kSongs = 5;
    auto root = ParsePlotRoot(Input(data, size), "PlotInfo");
    if (!root) return 0;
    CheckRoundTrip(*root);
    if (!ValidatePlotRoot(*root, kSongs).empty()) return 0;
    for (const Chapter& chapter : root->Chapters) {
        for (const Branch& branch : chapter.Branches) {
            (void)root->Plots.at(static_cast<std::size_t>(branch.id));
            (void)(branch.Position.at(0) + branch.Position.at(1));
            if (branch.Child) {
                for (int k : *branch.Child) (void)chapter.Branches.at(static_cast<std::size_t>(k)).Position.at(1);
            }
        }
    }
    for (const Plot& plot : root->Plots) {
        Check(plot.SongID >= 0 && plot.SongID < kSongs, "accepted a song outside the catalogue");
        if (plot.Rewards) {
            for (int r : *plot.Rewards) (void)root->Plots.at(static_cast<std::size_t>(r));
        }
    }
    return 0;
}
