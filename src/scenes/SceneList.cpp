#include "scenes/SceneList.h"

#include "engine/core/SceneManager.h"
#include "scenes/Playing.h"
#include "scenes/SongChoose.h"
#include "scenes/TipsTemplate.h"

namespace tovarin::scenes {

void RegisterAll(engine::SceneManager& scenes) {
    // A scene with no objects, for checking the engine itself ("tovarin --headless --scene Empty").
    scenes.Register(0, "Empty", [](engine::Scene&) {});
    scenes.Register(1, "Playing", BuildPlaying);
    // 2 and 3 stay free for now; loading them warns and loads nothing.
    scenes.Register(kSongChooseBuildIndex, kSongChooseScene, BuildSongChoose);
}

void RegisterTemplates(engine::ContentStore& content) { RegisterTipsTemplate(content); }

}  // namespace tovarin::scenes
