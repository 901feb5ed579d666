#pragma once
// The game's scenes in build order.

namespace engine {
class ContentStore;
class SceneManager;
}

namespace tovarin::scenes {

/// Registers every scene of the game with its build index.
void RegisterAll(engine::SceneManager& scenes);

/// Registers the templates the scenes share ("Notes/Tips", ...) with the content store.
void RegisterTemplates(engine::ContentStore& content);

}  // namespace tovarin::scenes
