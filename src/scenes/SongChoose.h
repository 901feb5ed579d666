#pragma once
// The song-selection scene "SongChoose" (build index 4): the wheel of song tiles, the
// information panel with the difficulty strip and the lock cover, the play and buy buttons,
// the loading panel and the transition cover.
//
// Objects the components find by name or path: "GameController" (created first, so the
// start-up load runs before the wheel is built), "Main Camera" (camera, TileTap, ReadChartList,
// Chosen, in that order), "Trianglespool" (the tiles), "3dUI/backPanel/..." (the panel,
// "3dUI/backPanel/DifficultyPanel/Difficulties", "3dUI/backPanel/Mask/Illustration/Locked/
// ToUnlockIt"), "Canvas" ("ToPlay", "Panel", "Left", "Right", "Purse", "TopBar"
// behind the corner controls on wide screens), "Load" (the cover with
// the trigger "Out") and "PreviewMusic" (the preview's audio source).

#include <memory>

namespace engine {
class Scene;
struct Template;
}  // namespace engine

namespace tovarin::scenes {

inline constexpr const char* kSongChooseScene = "SongChoose";
inline constexpr int kSongChooseBuildIndex = 4;

void BuildSongChoose(engine::Scene& scene);

}  // namespace tovarin::scenes
