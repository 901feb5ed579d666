// The save record and its normalisation.

#include <algorithm>

#include "fuzz/FuzzSupport.h"
#include "state/StoredRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovarin::fuzz;
    auto save = engine::ParseRecord<Save>(Input(data, size), "save");
    if (!save) return 0;
    CheckRoundTrip(*save);
    // Taken before normalising, as it separates stored entries from added ones.
    const std::size_t stored = save->Scores.size();
    tovarin::NormaliseSave(*save, 300);
    // Padding only ever adds: 2 entries become 300, but 350 stay 350.
    Check(save->Scores.size() == std::max<std::size_t>(stored, 300), "song entries not padded to the catalogue");
    for (std::size_t i = 0; i < save->Scores.size(); ++i) {
        const std::size_t slots = save->Scores[i].scores.size();
        Check(slots >= 3, "a song entry with fewer than 3 scores");
        // Stored entries may keep 3 scores; those appended from index `stored` on get 4.
        if (i >= stored) Check(slots == 4, "a new song entry without 4 scores");
    }
    CheckRoundTrip(*save);
    return 0;
}
