/*
 * Makes a fresh object and component on each call, without looking for an existing one.
 */
#include "scenes/GameController.h"

#include "engine/core/Scene.h"
#include "state/StaticThings.h"

namespace tovarin::scenes {

StaticThings& AddGameController(engine::Scene& scene) {
    return scene.CreateGameObject(kGameControllerName).AddComponent<StaticThings>();
}

}  // namespace tovarin::scenes
