#pragma once
// A texture drawn into a RectTransform as it is, with no sprite: video frames, render
// targets, generated pictures. uvRect picks the part of the texture shown (0..1 units).

#include <memory>

#include "engine/render/Rect.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
public:
    /// None draws the rect in plain colour.
    std::shared_ptr<Texture> texture;
    /// The area of the texture shown, in texture coordinates; sizes may be negative to mirror
    /// and larger than 1 to repeat (with a repeating texture).
    Rect uvRect{0, 0, 1, 1};

    /// Sizes the rect to the shown part of the texture in pixels (nothing without a texture).
    void SetNativeSize();
};

}  // namespace engine
