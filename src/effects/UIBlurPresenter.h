#pragma once
// Makes `blurCamera` draw into a screen-sized render target (24-bit depth, RGBA8, bilinear)
// and shows that target in this object's raw image. The target is made when the component
// starts and made again, at the screen's size, whenever the image's rectangle changes size;
// the old one is dropped. When the presenter goes, the camera draws to the screen again if it
// still draws into the presenter's target.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture.h"

namespace engine {
class Camera;
class RawImage;
}  // namespace engine

class UIBlurPresenter : public engine::Component {
public:
    engine::Handle<engine::Camera> blurCamera;  ///< set in the scene

    [[nodiscard]] const std::shared_ptr<engine::RenderTexture>& GetRT() const { return rt_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RecreateTarget();

    engine::RawImage* rawImage_ = nullptr;
    std::shared_ptr<engine::RenderTexture> rt_;
    engine::Vector2 rectSize_;
};
