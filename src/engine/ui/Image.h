#pragma once
// A sprite drawn into a RectTransform: stretched whole, sliced so its borders keep their size
// (panels, buttons with rounded corners), or partly filled (progress bars, cooldown rings).

#include <optional>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType {
    Simple,  ///< the sprite stretched over the rect
    Filled,  ///< only the part given by fillMethod, fillOrigin and fillAmount
    /// The sprite cut by its border into nine parts: the corners keep their size, the edges
    /// stretch along their side and the centre both ways (see Image::slicedBorder). A sliced
    /// image is always drawn whole: fillAmount and preserveAspect do not apply; a bar that
    /// fills uses Filled, which stretches the sprite as Simple does.
    Sliced,
};

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// Where a fill starts. Horizontal: Left or Right. Vertical: Bottom or Top. Radial90: the
/// corner it turns around (BottomLeft, TopLeft, TopRight, BottomRight). Radial180 and
/// Radial360: the edge it starts from (Bottom, Left, Top, Right).
enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1, BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
inline constexpr int kRadialOriginBottom = 0, kRadialOriginLeft = 1, kRadialOriginTop = 2, kRadialOriginRight = 3;

class Image : public Graphic {
public:
    using Type = ImageType;

    /// None draws the rect in plain colour.
    std::optional<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// See FillOrigin: 0..1 for the linear methods, 0..3 for the radial ones.
    int fillOrigin = 0;
    /// Radial fills turn clockwise when true.
    bool fillClockwise = true;
    /// Keep the sprite's aspect ratio inside the rect when drawing (Simple and Filled).
    bool preserveAspect = false;
    /// Sliced: false leaves the centre part out (frames drawn over other content).
    bool fillCenter = true;
    /// With a value > 0 and a sprite whose texture keeps its pixels, only points whose sprite
    /// alpha reaches this threshold are hits (round buttons); 0 hits the whole rect.
    float alphaHitTestMinimumThreshold = 0;

    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1; a non-finite value is ignored with a warning.
    void SetFillAmount(float amount);

    /// Whether the point at `uv` (0..1 across the rect, origin lower-left) is drawn: always for
    /// a Simple image; for a Filled one, whether it lies in the filled part. The drawing code
    /// builds its geometry to the same rule.
    [[nodiscard]] bool IsPointFilled(Vector2 uv) const;
    /// For Filled images with a linear method: the filled part of the rect (local space).
    /// The whole rect otherwise.
    [[nodiscard]] Rect FilledRect() const;

    /// Canvas units per sprite pixel for the sliced border: the canvas's reference pixels per
    /// unit (CanvasScaler::referencePixelsPerUnit, 100 by default) over the sprite's
    /// pixelsPerUnit, so a 40-pixel border of a 100-ppu sprite is 40 canvas units. 1 without
    /// a sprite.
    [[nodiscard]] float pixelsPerUnit() const;
    /// The border a Sliced image is drawn with, in the rect's local units: left, bottom, right,
    /// top (x, y, z, w), the sprite's pixel border times pixelsPerUnit(), each pair shrunk
    /// proportionally where the rect is narrower or lower than the two together, so the parts
    /// never overlap. Zero without a sprite.
    [[nodiscard]] Vector4 slicedBorder() const;

    /// Sizes the rect to the sprite's pixel size (nothing without a sprite).
    void SetNativeSize();

    /// Hit area: the whole rect, or the sprite's opaque pixels with an alpha threshold. The
    /// fill does not shrink the hit area, so a bar is as easy to hit empty as full. The alpha
    /// test reads the sprite stretched over the rect, also for a Sliced image.
    [[nodiscard]] bool IsRaycastLocationValid(Vector2 localPoint) const override;

private:
    float fillAmount_ = 1;
};

/// `border` (left, bottom, right, top) with negative or non-finite sides as 0 and each
/// opposite pair shrunk in proportion where it is wider than `size`.
[[nodiscard]] Vector4 FitBorder(Vector4 border, Vector2 size);

}  // namespace engine
