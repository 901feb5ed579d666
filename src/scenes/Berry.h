#pragma once
// The dated mark of the song selection: a small "Berry" badge at the upper right of the
// panel's picture, which illusory shows only while song 9 is in focus before 4 April.

#include <memory>

namespace engine {
class GameObject;
class Scene;
struct Sprite;
}  // namespace engine

namespace tovarin::scenes {

/// Adds "Berry" under `picture` and the illusory that shows it (on `picture`'s parent).
void AddBerry(engine::Scene& s, engine::GameObject& picture, const std::shared_ptr<const engine::Sprite>& badge);

}  // namespace tovarin::scenes
