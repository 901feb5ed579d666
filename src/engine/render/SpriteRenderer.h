#pragma once
// Draws a sprite at its object's transform.

#include <memory>
#include <optional>

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class SpriteDrawMode {
    Simple,  ///< the sprite at its own size (rect / pixelsPerUnit)
    Sliced,  ///< stretched to `size`, the borders kept at their own size (nine-slice)
};

class SpriteRenderer final : public Renderer {
public:
    /// Nothing to draw without a sprite.
    std::optional<Sprite> sprite;
    /// Tint multiplied into the sprite; its alpha fades the sprite.
    Color color = Color::White();
    /// Mirror the sprite about its pivot.
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    /// Size in world units in Sliced mode (ignored in Simple mode).
    Vector2 size{1, 1};
    /// Null means the backend's default sprite shader.
    std::shared_ptr<Material> material;

    [[nodiscard]] bool isTransparent() const override { return true; }
    [[nodiscard]] bool hasContent() const override { return sprite.has_value(); }

    /// The drawn rectangle in local space (after flipping), pivot at the origin.
    [[nodiscard]] Rect localBounds() const;
    /// The geometry to draw in local space: one quad (Simple) or nine (Sliced), texture
    /// coordinates into the sprite's texture, every vertex coloured `color`, clockwise from
    /// the front (also when flipped). Empty without a sprite.
    [[nodiscard]] Mesh BuildMesh() const;
};

}  // namespace engine
