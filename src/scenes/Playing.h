#pragma once
// The play screen ("Playing", build index 1): the chart loader with its stopwatch and music,
// the triangles' template (geometry in PlayingGeometry.h), the touch input, the three hit-sound
// players, the statistics and their HUD, the pause panel, the panel for a chart that cannot be
// played, the background and the main camera.

namespace engine {
class Scene;
}

namespace tovarin::scenes {

void BuildPlaying(engine::Scene& scene);

}  // namespace tovarin::scenes
