#pragma once
// Sets up the first-run introduction chart in the shared state: the play screen then loads
// "Charts/Test/introduction" at EASY, the results unlock song 0 for the new player, and the
// way back from those results follows the redirection to build index 5 (the main menu).

#include "engine/core/Component.h"

class BootIntroduction : public engine::Component {
public:
    static constexpr const char* kDisplayName = "Introduction";
    static constexpr const char* kChart = "Test/introduction";
    static constexpr int kSongID = 22;
    static constexpr float kSongLevel = 3;
    static constexpr int kDifficulty = 0;
    /// Build index the results screen's way back goes to after the introduction.
    static constexpr int kAfterResults = 5;
    /// The song the introduction's results unlock.
    static constexpr int kSongToUnlock = 0;

    void Boot();
};
