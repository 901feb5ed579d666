#pragma once
// Shows a video player's current picture in the raw image on its own object, every frame.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RawImage;
class VideoPlayer;
}  // namespace engine

class VideoRender : public engine::Component {
public:
    engine::Handle<engine::VideoPlayer> videoPlayer;  ///< set in the scene
    engine::RawImage* rawImage = nullptr;             ///< taken from its own object at start

    void Start() override;
    void Update() override;
};
