#include "scenes/CoverImage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "scenes/PlayingHud.h"

namespace tovarin::scenes {

void CoverImage::LateUpdate() {
    auto* image = gameObject().GetComponent<engine::RawImage>();
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!image || !rect) return;
    // A raw image without a texture would draw a white box: it draws nothing until it has one.
    if (image->enabled() != (image->texture != nullptr)) image->SetEnabled(image->texture != nullptr);
    if (!image->texture || image->texture->height() <= 0 || rect->rect().height <= 0) return;
    const engine::Rect uv = CoverUv(static_cast<float>(image->texture->width()) / static_cast<float>(image->texture->height()),
                                    rect->rect().width / rect->rect().height);
    if (!(image->uvRect == uv)) image->uvRect = uv;
}

}  // namespace tovarin::scenes
