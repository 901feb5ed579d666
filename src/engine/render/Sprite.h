#pragma once
// A sprite is a rectangle of a texture with a pivot and a pixel density; it is a small value
// that shares its texture.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Vector.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::string name;
    /// Null draws the rectangle in plain colour (useful for solid bars and flashes).
    std::shared_ptr<Texture> texture;
    /// The area of the texture in pixels, origin lower-left.
    Rect rect;
    /// Point of the rectangle (0..1 each way) that sits at the object's position.
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    /// Sliced-drawing borders in pixels: left, bottom, right, top (x, y, z, w).
    Vector4 border;

    /// A sprite over `area` of `texture` (the whole texture when not given). An area reaching
    /// outside the texture, a non-positive pixel density or borders wider than the area are
    /// logged and corrected so the sprite is always usable.
    static Sprite Create(std::shared_ptr<Texture> texture, std::optional<Rect> area = std::nullopt,
                         Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100, Vector4 border = {});

    /// Size in world units (rect size / pixelsPerUnit).
    [[nodiscard]] Vector2 size() const;
    /// The rectangle in texture coordinates (0..1); the full 0..1 square without a texture.
    [[nodiscard]] Rect uvRect() const;
    /// The drawn rectangle in the object's local space, in world units, pivot at the origin.
    [[nodiscard]] Rect localBounds() const;
};

}  // namespace engine
