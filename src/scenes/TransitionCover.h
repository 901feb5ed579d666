#pragma once
// The transition cover "Load" that every navigating scene carries: a canvas above everything
// with a full-screen black picture, animated by the cover controller (it fades from black when
// the scene opens, and the trigger "Out" fades it back in before a scene change). The scene adds
// its transition components to the returned object.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace tovarin::scenes {

engine::GameObject& AddTransitionCover(engine::Scene& s);

}  // namespace tovarin::scenes
