#pragma once
// The main menu "Main" (build index 5): the hub a player returns to. The title, the player's
// area ("PlayerInfo", scenes/MainProfile.h: name, coins, ranking, last play, the player board
// and the character chooser), the companion character ("Companion"), and three controls: "ToChapter" (the song chapters),
// "ToPlots" (the story) and "ToSettings". A control whose screen is not in the build yet shows
// the string table's "coming soon" line as a toast and stays.
//
// Objects: "GameController" (created first, so the start-up load has run before the labels
// read the profile), "Main Camera" with the floating background, "Canvas" (the controls,
// "PlayerInfo/Username", "PlayerInfo/Coins/Amount"), "Load" (the transition cover with
// ToChapter, ToPlots and ToSettings).

#include "scenes/ScreenKit.h"

namespace engine {
class Scene;
}

namespace tovarin::scenes {

inline constexpr const char* kMainScene = "Main";
/// Line of the string table shown when a control's screen is not in the build.
inline constexpr int kComingSoonLine = 5;
/// Seconds the "coming soon" toast stays.
inline constexpr float kComingSoonSeconds = 2;

/// Where the main menu's parts sit on a canvas of one shape (the menu reference, grown along
/// the longer side): the title block and its line, the player's card and the three controls.
struct MainPlan {
    UIBox title, titleLine;
    engine::TextAnchor titleAlignment;
    UIBox playerInfo, companion;
    UIBox toChapter, toPlots, toSettings;
};
[[nodiscard]] MainPlan PlanMain(ScreenShape shape);

void BuildMain(engine::Scene& scene);

}  // namespace tovarin::scenes
