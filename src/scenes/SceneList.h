#pragma once
// The game's scenes in build order.

namespace engine {
class SceneManager;
}

namespace tovarin::scenes {

/// Registers every scene of the game with its build index.
void RegisterAll(engine::SceneManager& scenes);

}  // namespace tovarin::scenes
