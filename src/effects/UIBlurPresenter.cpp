/*
 * Points the camera's output and the raw image's texture at one shared render target. Start makes
 * that target and Update replaces it when the rectangle differs from the remembered size.
 */
#include "effects/UIBlurPresenter.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

void UIBlurPresenter::Awake() {
    rawImage_ = GetComponent<engine::RawImage>();
    if (!rawImage_) engine::Log::Error("UIBlurPresenter on \"" + gameObject().name + "\" has no RawImage to show in");
}

void UIBlurPresenter::Start() {
    if (rawImage_) rectSize_ = rawImage_->rectTransform().rect().size();
    RecreateTarget();
}

void UIBlurPresenter::RecreateTarget() {
    if (blurCamera && blurCamera->targetTexture == rt_) blurCamera->targetTexture.reset();
    rt_ = engine::RenderTexture::Create(gameObject().name + " view", engine::Screen::width(),
                                        engine::Screen::height(), 24, engine::RenderTextureFormat::RGBA8);
    rt_->filterMode = engine::FilterMode::Bilinear;
    if (blurCamera) blurCamera->targetTexture = rt_;
}

void UIBlurPresenter::Update() {
    if (!rawImage_) return;
    const engine::Vector2 size = rawImage_->rectTransform().rect().size();
    // The comparison is exact, so a rectangle that keeps its size causes no new target.
    if (size.x != rectSize_.x || size.y != rectSize_.y) {
        rectSize_ = size;
        RecreateTarget();
    }
    // Assigned after the size check, so a replacement target is shown in the same update.
    rawImage_->texture = rt_;
}

void UIBlurPresenter::OnDestroy() {
    // A target that other code has since given to the camera is left in place.
    if (blurCamera && rt_ && blurCamera->targetTexture == rt_) blurCamera->targetTexture.reset();
}
