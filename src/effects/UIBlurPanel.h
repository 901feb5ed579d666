#pragma once
// A raw image that shows a blur of what lies behind it: it is drawn with "UI/UIBlurGrab",
// a grab-pass shader that copies the target drawn so far and blurs it under the image by
// "_BlurSize" pixels, kept equal to `blurSize` every frame.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {
class Camera;
class RawImage;
}  // namespace engine

class UIBlurPanel : public engine::Component {
public:
    static constexpr const char* kShaderName = "UI/UIBlurGrab";

    float blurSize = 4;
    engine::Handle<engine::Camera> blurCam;  ///< not read

    void Awake() override;
    void Update() override;

    [[nodiscard]] const std::shared_ptr<engine::Material>& material() const { return material_; }

private:
    engine::RawImage* rawImage_ = nullptr;
    std::shared_ptr<engine::Material> material_;
};
