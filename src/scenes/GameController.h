#pragma once
// The object "GameController" that carries the shared state's component. Every scene that
// needs the shared state refreshed from storage adds it while it is built; the start-up load
// runs when the component wakes.

namespace engine {
class Scene;
}
class StaticThings;

namespace tovarin::scenes {

/// Name of the object other components find the shared state's component on.
inline constexpr const char* kGameControllerName = "GameController";

/// Creates the object "GameController" at the root of `scene` with a StaticThings; add the
/// scene's other components of that object to component.gameObject().
StaticThings& AddGameController(engine::Scene& scene);

}  // namespace tovarin::scenes
