#pragma once
// The menu screens' background: the selection screen's backdrop picture on a camera of its
// own under everything, and glowing triangle outlines floating in depth before it, drawn by
// "Main Camera" (so that a move of that camera flies through them).

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace tovarin::scenes {

/// Creates "Main Camera" (perspective, looking along +z from the origin, drawing over the
/// backdrop), the backdrop's camera and canvas, and the floating triangles; returns the
/// main camera.
engine::Camera& AddMenuBackdrop(engine::Scene& s);

}  // namespace tovarin::scenes
