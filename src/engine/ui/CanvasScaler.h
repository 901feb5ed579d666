#pragma once
// Chooses the scale factor of a screen-space root canvas, so that a layout authored for one
// reference resolution fits screens of other sizes and shapes. Canvas units are reference
// pixels; one canvas unit covers scaleFactor screen pixels.

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {

enum class CanvasScaleMode {
    ConstantPixelSize,  ///< canvas units are screen pixels times `scaleFactor`
    ScaleWithScreenSize,  ///< scaled against `referenceResolution`
};

enum class ScreenMatchMode {
    MatchWidthOrHeight,  ///< blends the width and height ratios by `matchWidthOrHeight`
    Expand,  ///< the whole reference area stays visible: the canvas grows on the longer side
    Shrink,  ///< the reference area fills the screen: the canvas is cut on the longer side
};

class CanvasScaler final : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    /// Factor for ConstantPixelSize (values <= 0 count as 1).
    float scaleFactor = 1;
    /// Resolution the layout was authored for (both sides > 0).
    Vector2 referenceResolution{1920, 1080};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0 matches the width (right for portrait phones), 1 the height, in between blends the
    /// two in log space so that doubling one side weighs the same as halving the other.
    float matchWidthOrHeight = 0;
    /// Sprite pixels that make one canvas unit for a sprite of this many pixels per unit: a
    /// sliced image's border is its pixel size times this over the sprite's pixelsPerUnit.
    float referencePixelsPerUnit = 100;

    /// The factor for a screen of `screenSize` pixels; always finite and > 0 (1 when the
    /// screen or the reference resolution is empty, logged once).
    [[nodiscard]] float ComputeScaleFactor(Vector2 screenSize) const;
};

}  // namespace engine
