#pragma once
// The player profile stored in the preference entry "Profile".

#include <string>
#include <vector>

#include "engine/storage/JsonRecord.h"

struct Profile {
    std::string username;             ///< player name (profile panel)
    int HeadImage = 0;                ///< avatar index; carried, not used
    int SelectedCharacters = 0;       ///< index of the selected character
    std::string Language = "zh_hans"; ///< language folder name; the start-up load always sets "zh_hans"
    std::string Introduction;         ///< the player's self-introduction
    int coins = 0;                    ///< coins for buying songs
    /// Unlock level per catalogue song: the number of its difficulties from EASY that may be
    /// played; 0 = locked.
    std::vector<int> Unlocked;
    std::vector<int> Plots;           ///< per story node: 1 = open on the plot map, 0 = not yet
    std::vector<std::string> Tags;    ///< one-time markers ("New", "RankFirstTime")

    TOVARIN_RECORD(Profile, username, HeadImage, SelectedCharacters, Language, Introduction, coins, Unlocked, Plots,
                   Tags)
};
