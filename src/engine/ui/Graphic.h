#pragma once
// Base of everything a canvas draws: a colour and whether the pointer can hit it.
//
// The colour drawn is EffectiveColor(): the author's `color`, times the tint a control sets
// for its state (pressed, disabled), with the alpha of the enclosing canvas groups multiplied
// in. A graphic is drawn and hit-tested only when it is active and enabled and lies below an
// enabled canvas.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Rect.h"

#include <memory>

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();
    /// False: the pointer passes through (the graphic is still drawn).
    bool raycastTarget = true;
    /// Shader and parameters to draw with; null uses the built-in "UI" shader ("Text" for
    /// text). The graphic's texture (sprite, raw image texture, glyph atlas) is "_MainTex"
    /// and its colour reaches the shader as the vertex colour.
    std::shared_ptr<Material> material;

    /// Makes sure the object has a RectTransform.
    void Awake() override;

    [[nodiscard]] RectTransform& rectTransform() const;
    /// The canvas that draws this graphic, if any.
    [[nodiscard]] Canvas* canvas() const;

    /// Multiplier set by controls for their visual state; white when none applies.
    [[nodiscard]] Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    /// color * tint, with the canvas-group alpha multiplied into the alpha.
    [[nodiscard]] Color EffectiveColor() const;

    /// The rect (local space, relative to the pivot) with its edges moved to whole screen
    /// pixels when the graphic is drawn in screen pixels (an overlay canvas) and its transform
    /// keeps the axes; the plain rect otherwise. Geometry built in it has crisp edges.
    [[nodiscard]] Rect GetPixelAdjustedRect() const;

    /// Whether a point inside the rect (local space of this object, relative to the pivot)
    /// counts as a hit; the rect test has already passed. The default accepts every point.
    [[nodiscard]] virtual bool IsRaycastLocationValid(Vector2 localPoint) const;

private:
    Color tint_ = Color::White();
};

}  // namespace engine
