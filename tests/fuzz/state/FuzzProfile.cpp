// The profile document and the per-load resizing of its arrays.

#include <algorithm>

#include "fuzz/FuzzSupport.h"
#include "state/StoredRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovarin::fuzz;
    // Input that doesn't parse is a normal outcome, not a finding.
    auto profile = engine::ParseRecord<Profile>(Input(data, size), "Profile");
    if (!profile) return 0;
    CheckRoundTrip(*profile);
    // Copied before the profile is changed, to compare with afterwards.
    const std::vector<int> unlocked = profile->Unlocked;
    tovarin::NormaliseProfile(*profile, 5, 4);
    Check(profile->Language == "zh_hans", "language not reset");
    Check(profile->Unlocked.size() == 5 && profile->Plots.size() == 4, "arrays not sized to the catalogues");
    Check(profile->Plots[0] == 1, "plot 0 not open");
    // Three stored levels must remain the first three of five. With more than five the list
    // shrinks, and the comparison would read past its end.
    if (!unlocked.empty() && unlocked.size() <= 5) {
        Check(std::equal(unlocked.begin(), unlocked.end(), profile->Unlocked.begin()), "unlock levels that fit lost");
    }
    CheckRoundTrip(*profile);
    return 0;
}
