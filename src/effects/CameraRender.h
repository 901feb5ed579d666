#pragma once
// Shows one camera's picture in another scene's view: at start it makes a screen-sized render
// target with a 16-bit depth buffer, gives it to `camera` as its target and to the raw image on
// its own object as its texture; every frame, after the frame's moves (LateUpdate), it makes
// `camera` render once, so the picture shows the same frame as the rest of the screen. The
// camera is best left disabled in the scene, so it draws only on this request; components that
// frame it each LateUpdate go before this one in the scene.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class RawImage;
class RenderTexture;
}  // namespace engine

class CameraRender : public engine::Component {
public:
    engine::RawImage* rawImage = nullptr;                 ///< taken from its own object at start
    std::shared_ptr<engine::RenderTexture> rendertexture;  ///< made at start
    engine::Handle<engine::Camera> camera;                 ///< set in the scene

    void Start() override;
    void LateUpdate() override;
};
