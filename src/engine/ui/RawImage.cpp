/*
 * Sizes a rect to the texels its uvRect shows; absolute sizes keep mirrored views positive.
 */
#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::SetNativeSize() {
    if (!texture) return;
    RectTransform& rt = rectTransform();
    // Coinciding anchors make sizeDelta the whole size.
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta({std::fabs(uvRect.width) * static_cast<float>(texture->width()),
                     std::fabs(uvRect.height) * static_cast<float>(texture->height())});
}

}  // namespace engine
