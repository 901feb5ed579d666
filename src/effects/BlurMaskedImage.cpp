/*
 * Records a command list each time the image is about to be drawn and runs it at once: copy the
 * current target, blur the copy, write it into the image's texture. One material serves both the
 * blur draws and the image's own drawing, so the parameters set here reach both. Without a
 * graphic, Awake makes no material and the drawing step does nothing.
 */
#include "effects/BlurMaskedImage.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace {

// Null for a sprite-less Image or another kind of graphic, which makes CopyTarget fall back to its
// own target.
std::shared_ptr<engine::Texture> TextureOf(const engine::Graphic& g) {
    if (const auto* raw = dynamic_cast<const engine::RawImage*>(&g)) return raw->texture;
    if (const auto* image = dynamic_cast<const engine::Image*>(&g)) return image->sprite ? image->sprite->texture : nullptr;
    return nullptr;
}

void Show(engine::Graphic& g, const std::shared_ptr<engine::RenderTexture>& target) {
    if (auto* raw = dynamic_cast<engine::RawImage*>(&g)) raw->texture = target;
    else if (auto* image = dynamic_cast<engine::Image*>(&g)) image->sprite = engine::Sprite::Create(target);
}

}  // namespace

void BlurMaskedImage::Awake() {
    image_ = GetComponent<engine::Graphic>();
    if (!image_) {
        engine::Log::Error("BlurMaskedImage on \"" + gameObject().name + "\" has no image to blur behind");
        return;
    }
    material_ = engine::Material::Create(kShaderName);
    image_->material = material_;
}

void BlurMaskedImage::OnDestroy() {
    commands_.Clear();
    // The material is taken off only if it is still this component's; one assigned by other code
    // since Awake is left in place.
    if (image_ && image_->material == material_) image_->material.reset();
    material_.reset();
}

engine::Vector4 BlurMaskedImage::maskRect() const {
    return material_ ? material_->properties.GetVector("_MaskRect").value_or(engine::Vector4{}) : engine::Vector4{};
}

std::shared_ptr<engine::RenderTexture> BlurMaskedImage::CopyTarget(int w, int h) {
    auto own = std::dynamic_pointer_cast<engine::RenderTexture>(TextureOf(*image_));
    // A render target that other code put on the image is used at whatever size it has; w and h
    // count only for the own target. The comparison with ownTarget_ matters because Show puts that
    // target on the image: without it, the old one would be returned here and not remade when the
    // size changes.
    if (own && own != ownTarget_) return own;
    if (!ownTarget_ || ownTarget_->width() != w || ownTarget_->height() != h) {
        ownTarget_ = engine::RenderTexture::Create(gameObject().name + " blur", w, h, 0);
        ownTarget_->filterMode = engine::FilterMode::Bilinear;
    }
    Show(*image_, ownTarget_);
    return ownTarget_;
}

void BlurMaskedImage::OnWillRenderObject() {
    using engine::RenderTargetId;
    if (!image_ || !material_) return;
    const int shift = std::clamp(downSample, 0, 14);
    const int screenW = engine::Screen::width();
    const int screenH = engine::Screen::height();
    // A 1920 x 1080 screen with shift 2 gives 480 x 270. At shift 14 both would become 0, so the
    // size is held at 1 or more.
    const int w = std::max(screenW >> shift, 1);
    const int h = std::max(screenH >> shift, 1);

    // The list is a member reused for each draw; without clearing, the earlier commands would run
    // again.
    commands_.Clear();
    commands_.GetTemporary("_ScreenCopy", w, h, 0, engine::FilterMode::Bilinear);
    commands_.GetTemporary("_BlurTemp", w, h, 0, engine::FilterMode::Bilinear);
    commands_.Blit(RenderTargetId::Current(), RenderTargetId::Temporary("_ScreenCopy"));
    material_->properties.SetFloat("_BlurSize", blurSize);
    commands_.Blit(RenderTargetId::Temporary("_ScreenCopy"), RenderTargetId::Temporary("_BlurTemp"), material_, 0);
    // The second draw brings the result back into "_ScreenCopy", the target that the final copy
    // below reads.
    commands_.Blit(RenderTargetId::Temporary("_BlurTemp"), RenderTargetId::Temporary("_ScreenCopy"), material_, 0);

    // Overlay canvas: world points are screen pixels.
    const auto corners = image_->rectTransform().GetWorldCorners();
    // Corners 0 and 2 are opposite, so their difference is the size: (100, 50) and (500, 350) give
    // the mask (100, 50, 400, 300).
    const engine::Vector3 lowerLeft = corners[0];
    const engine::Vector3 upperRight = corners[2];
    material_->properties.SetVector("_MaskRect", {lowerLeft.x, lowerLeft.y, upperRight.x - lowerLeft.x,
                                                  upperRight.y - lowerLeft.y});
    material_->properties.SetVector("_MaskScreen",
                                    {static_cast<float>(screenW), static_cast<float>(screenH), 0, 0});

    commands_.Blit(RenderTargetId::Temporary("_ScreenCopy"), RenderTargetId(CopyTarget(w, h)));
    engine::Graphics::ExecuteCommandList(commands_);
}
