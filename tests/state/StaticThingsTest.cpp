/*
 * Tests the parts of StaticThings that need no running engine. UpdateSongs fits a remembered list
 * to a wanted length, and ResetStatics puts the shared values back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "state/StaticThings.h"

namespace {

struct ResizeCase {
    // nullopt becomes a null pointer in the call, a separate case from an empty list.
    std::optional<std::vector<int>> ori;
    int list;
    std::vector<int> expected;
};

TEST(UpdateSongs, KeepsWhatFitsAndResetsWhatIsTooLong) {
    const std::vector<ResizeCase> cases = {
        {std::nullopt, 3, {0, 0, 0}},
        {std::vector<int>{5}, 3, {5, 0, 0}},
        {std::vector<int>{1, 2, 3, 4}, 3, {0, 0, 0}},
        {std::vector<int>{}, 2, {0, 0}},
        {std::vector<int>{7, 8}, 2, {7, 8}},
        {std::vector<int>{7, 8}, 0, {}},
    };
    for (const auto& c : cases) {
        const std::vector<int>* ori = c.ori ? &*c.ori : nullptr;
        EXPECT_EQ(StaticThings::UpdateSongs(ori, c.list), c.expected) << "list " << c.list;
    }
}

TEST(StaticThings, ResetRestoresProcessStartValues) {
    // Values unlike the defaults, so a member the reset skips would show.
    StaticThings::speed = 120;
    StaticThings::choosedChart = "Demo/song";
    StaticThings::ToScene = 4;
    StaticThings::ResetStatics();
    EXPECT_EQ(StaticThings::speed, 0);
    EXPECT_TRUE(StaticThings::choosedChart.empty());
    EXPECT_EQ(StaticThings::ToScene, -1);
    EXPECT_EQ(StaticThings::SongToUnlock, -1);
}

}  // namespace
