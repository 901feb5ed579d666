#include "scenes/SceneList.h"

#include "engine/core/SceneManager.h"
#include "scenes/Playing.h"
#include "scenes/TipsTemplate.h"

namespace tovarin::scenes {

void RegisterAll(engine::SceneManager& scenes) {
    // A scene with no objects, for checking the engine itself ("tovarin --headless --scene Empty").
    scenes.Register("Empty", [](engine::Scene&) {});  // 0
    scenes.Register("Playing", BuildPlaying);          // 1
}

void RegisterTemplates(engine::ContentStore& content) { RegisterTipsTemplate(content); }

}  // namespace tovarin::scenes
