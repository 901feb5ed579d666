#include "scenes/SceneList.h"

#include "engine/core/SceneManager.h"

namespace tovarin::scenes {

void RegisterAll(engine::SceneManager& scenes) {
    // A scene with no objects, for checking the engine itself ("tovarin --headless --scene Empty").
    scenes.Register("Empty", [](engine::Scene&) {});
}

}  // namespace tovarin::scenes
