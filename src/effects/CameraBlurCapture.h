#pragma once
// On request, renders the scene's main camera once, blurs the picture with a BlurEffect's
// passes and keeps the result as a texture (BlurredTexture), e.g. for a panel that shows a
// softened copy of what lies behind it.
//
// CaptureAndBlur(): capture at the camera's pixel size (24-bit depth, RGBA8), reduce by
// 2^DownSampleNum with pass 0 of "Vesper/Sprite/BlurEffect", smooth BlurIterations times
// (passes 1 and 2), read the pixels back into a new RGBA8 texture. The texture it replaces is
// released (freed once nothing else shows it). Without a main camera, or without the blur
// shader, an error is logged for the developer and BlurredTexture stays as it was. Headless,
// the texture has the right size and is clear black.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"

namespace engine {
class Camera;
}

class CameraBlurCapture : public engine::Component {
public:
    int DownSampleNum = 2;
    float BlurSpreadSize = 3;
    int BlurIterations = 3;

    /// The last capture, or null before the first.
    [[nodiscard]] const std::shared_ptr<engine::Texture>& BlurredTexture() const { return _blurredTexture; }
    /// The scene's main camera (engine::Camera::main), or null.
    [[nodiscard]] engine::Camera* TargetCamera() const;

    void CaptureAndBlur();

private:
    std::shared_ptr<engine::Texture> _blurredTexture;
    std::shared_ptr<engine::RenderTexture> captureTarget_;
};
