#pragma once
// Positions of story objects in their parent's local space. An interface object's position is
// its RectTransform's (the layout writes the transform's x and y), so it is set there: the
// object is anchored at its parent's pivot, where its anchored position is its local position,
// and a change of the parent's rectangle leaves it in place. Other objects take the position
// on their transform.

#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
}

namespace tovarin::story {

void SetLocalPosition(engine::GameObject& object, engine::Vector2 position);
[[nodiscard]] engine::Vector2 LocalPosition(const engine::GameObject& object);
/// A tween of the local x (axis 0) or y (axis 1) position to `to` over `seconds`.
engine::Tween MoveLocal(engine::GameObject& object, int axis, float to, float seconds);

}  // namespace tovarin::story
