/*
 * Renders the main camera into a temporary target, draws the picture through the passes of a
 * short-lived BlurEffect and reads the result back, all within one call. captureTarget_ is set
 * only during that call, and _blurredTexture is replaced only near its end. Both exits after the
 * targets are taken release them and remove the BlurEffect.
 */
#include "effects/CameraBlurCapture.h"

#include <cmath>

#include "effects/BlurEffect.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

engine::Camera* CameraBlurCapture::TargetCamera() const { return engine::Camera::main(scene()); }

void CameraBlurCapture::CaptureAndBlur() {
    using engine::Graphics;
    using engine::RenderTexture;
    engine::Camera* camera = TargetCamera();
    if (!camera) {
        engine::Log::Error("TargetCamera 未赋值！");
        return;
    }

    const engine::Rect pixels = camera->pixelRect();
    // Rounded to the nearest pixel: 1919.6 becomes 1920, where a plain cast would give 1919.
    const int width = static_cast<int>(std::lround(pixels.width));
    const int height = static_cast<int>(std::lround(pixels.height));
    captureTarget_ = RenderTexture::GetTemporary(width, height, 24, engine::RenderTextureFormat::RGBA8);
    // The camera's own target is kept aside and put back right after the render; otherwise the
    // camera would go on drawing into a temporary that is released below.
    std::shared_ptr<RenderTexture> normalTarget = camera->targetTexture;
    camera->targetTexture = captureTarget_;
    camera->Render();
    camera->targetTexture = std::move(normalTarget);

    const int n = BlurEffect::Shift(DownSampleNum);
    const int w = captureTarget_->width() >> n;
    const int h = captureTarget_->height() >> n;
    std::shared_ptr<RenderTexture> reduced =
        RenderTexture::GetTemporary(w, h, 0, captureTarget_->format(), engine::FilterMode::Bilinear);

    BlurEffect& blur = gameObject().AddComponent<BlurEffect>();
    // Taken off at once: the blur only lends its material here, and must not run as an
    // image pass of a camera on this object (it is gone at the end of the frame).
    auto removeBlur = [&] {
        blur.SetEnabled(false);
        scene().Destroy(blur);
    };
    // Set here because the material is needed within this call, without relying on
    // BlurEffect::Start to look the shader up. It must come before material(), which builds from
    // CurShader.
    blur.CurShader = engine::Shader::Find(BlurEffect::kShaderName);
    if (!blur.CurShader) {
        engine::Log::Error("找不到 Vesper/Sprite/BlurEffect 着色器，请检查是否已放入项目。");
        removeBlur();
        RenderTexture::ReleaseTemporary(reduced);
        RenderTexture::ReleaseTemporary(captureTarget_);
        captureTarget_.reset();
        return;
    }
    blur.DownSampleNum = DownSampleNum;
    blur.BlurSpreadSize = BlurSpreadSize;
    blur.BlurIterations = BlurIterations;

    const std::shared_ptr<engine::Material> m = blur.material();
    m->properties.SetFloat("_DownSampleValue", BlurEffect::SpreadOf(n, BlurSpreadSize, 0));
    Graphics::Blit(captureTarget_, reduced, m, 0);
    // Each round draws reduced into t and back, so reduced holds the newest picture after every
    // round; with zero rounds it is just the reduced capture.
    for (int i = 0; i < BlurIterations; ++i) {
        m->properties.SetFloat("_DownSampleValue", BlurEffect::SpreadOf(n, BlurSpreadSize, i));
        std::shared_ptr<RenderTexture> t =
            RenderTexture::GetTemporary(w, h, 0, reduced->format(), engine::FilterMode::Bilinear);
        Graphics::Blit(reduced, t, m, 1);
        Graphics::Blit(t, reduced, m, 2);
        RenderTexture::ReleaseTemporary(t);
    }

    // The pixels must be read before reduced is released, as its contents are not ours afterwards.
    std::shared_ptr<engine::Texture> picture = Graphics::ReadPixels(reduced);
    picture->name = gameObject().name + " blurred capture";
    _blurredTexture = std::move(picture);  // the replaced capture is freed with its last user

    RenderTexture::ReleaseTemporary(captureTarget_);
    captureTarget_.reset();
    RenderTexture::ReleaseTemporary(reduced);
    removeBlur();
}
