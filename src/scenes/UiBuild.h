#pragma once
// Boxes and small helpers the scene builders share for laying out interface objects in code.
//
// A box says where an object sits in its parent. Build it by name rather than by five vectors:
//
//     At({320, 150}, {580, 200})                      // centred, moved right and up
//     Pinned(Anchor::BottomLeft, {84, 72}, {440, 120}) // a corner, the pivot there too
//     Row(0.5f, 50).WithPivot(Anchor::BottomLeft).InsetX(160, 60).Moved({0, 2})
//     Beside(avatar, Side::Right, 12, {200, 40})       // next to another box
//
// The modifiers read left to right: WithPivot first (the insets depend on the pivot), then
// InsetX / InsetY, then Moved.

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Rect.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace tovarin::scenes {

/// The nine points of a parent a box can be anchored or pivoted at.
struct Anchor {
    static constexpr engine::Vector2 TopLeft{0, 1}, Top{0.5f, 1}, TopRight{1, 1};
    static constexpr engine::Vector2 Left{0, 0.5f}, Centre{0.5f, 0.5f}, Right{1, 0.5f};
    static constexpr engine::Vector2 BottomLeft{0, 0}, Bottom{0.5f, 0}, BottomRight{1, 0};
};

/// Where an interface object sits in its parent: anchors, pivot, anchored position and size
/// (a stretched axis's size is the difference to the anchors' span).
struct UIBox {
    engine::Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position{}, size{};

    /// The same box with its pivot at `p`; the position is kept as it stands.
    [[nodiscard]] constexpr UIBox WithPivot(engine::Vector2 p) const {
        UIBox b = *this;
        b.pivot = p;
        return b;
    }
    /// Moved by `by`.
    [[nodiscard]] constexpr UIBox Moved(engine::Vector2 by) const {
        UIBox b = *this;
        b.position = position + by;
        return b;
    }
    /// Larger by `by`: on a stretched axis, beyond the anchors' span.
    [[nodiscard]] constexpr UIBox Grown(engine::Vector2 by) const {
        UIBox b = *this;
        b.size = size + by;
        return b;
    }
    /// On an axis stretched between its anchors: `left` and `right` in from their span.
    [[nodiscard]] constexpr UIBox InsetX(float left, float right) const {
        UIBox b = *this;
        b.size.x = -(left + right);
        b.position.x = left - (left + right) * pivot.x;
        return b;
    }
    /// On an axis stretched between its anchors: `bottom` and `top` in from their span.
    [[nodiscard]] constexpr UIBox InsetY(float bottom, float top) const {
        UIBox b = *this;
        b.size.y = -(bottom + top);
        b.position.y = bottom - (bottom + top) * pivot.y;
        return b;
    }
    constexpr bool operator==(const UIBox&) const = default;
};

/// A box of `size` centred at `at` from the parent's centre.
[[nodiscard]] constexpr UIBox At(engine::Vector2 at, engine::Vector2 size) { return {Anchor::Centre, Anchor::Centre, Anchor::Centre, at, size}; }
/// A box of `size` at the parent's point `anchor` (a corner, an edge's middle or the centre),
/// pivoted at the same point of itself, moved by `offset`: Pinned(Anchor::TopLeft, {20, -20},
/// s) sits 20 units in from the upper left corner.
[[nodiscard]] constexpr UIBox Pinned(engine::Vector2 anchor, engine::Vector2 offset, engine::Vector2 size) {
    return {anchor, anchor, anchor, offset, size};
}
/// A box of `size` centred on the parent's point `anchor`, moved by `offset`:
/// CentredAt(Anchor::Bottom, {0, 40}, s) sits centred 40 units above the bottom edge.
[[nodiscard]] constexpr UIBox CentredAt(engine::Vector2 anchor, engine::Vector2 offset, engine::Vector2 size) {
    return {anchor, anchor, Anchor::Centre, offset, size};
}
/// A box filling its parent.
[[nodiscard]] constexpr UIBox Fill() { return {{0, 0}, {1, 1}, Anchor::Centre, {}, {}}; }
/// A box filling its parent but for the margins.
[[nodiscard]] constexpr UIBox Inset(float left, float bottom, float right, float top) {
    return Fill().InsetX(left, right).InsetY(bottom, top);
}
/// A box spanning the parent's fraction `from` to `to` (both in 0..1 of each side).
[[nodiscard]] constexpr UIBox Span(engine::Vector2 from, engine::Vector2 to) { return {from, to, Anchor::Centre, {}, {}}; }
/// A strip `height` high across the parent's whole width, centred on the fraction `y` of its height.
[[nodiscard]] constexpr UIBox Row(float y, float height) { return {{0, y}, {1, y}, Anchor::Centre, {}, {0, height}}; }
/// A strip `width` wide along the parent's whole height, centred on the fraction `x` of its width.
[[nodiscard]] constexpr UIBox Column(float x, float width) { return {{x, 0}, {x, 1}, Anchor::Centre, {}, {width, 0}}; }

enum class Side { Left, Right, Above, Below };

/// A box of `size` beside the fixed-size box `other` of the same parent, `gap` units from its
/// `side`, centred on it along that side (pivot in its centre).
[[nodiscard]] constexpr UIBox Beside(const UIBox& other, Side side, float gap, engine::Vector2 size) {
    const engine::Vector2 centre{other.position.x + other.size.x * (0.5f - other.pivot.x),
                                 other.position.y + other.size.y * (0.5f - other.pivot.y)};
    const engine::Vector2 apart{(other.size.x + size.x) * 0.5f + gap, (other.size.y + size.y) * 0.5f + gap};
    engine::Vector2 at = centre;
    switch (side) {
        case Side::Left: at.x -= apart.x; break;
        case Side::Right: at.x += apart.x; break;
        case Side::Above: at.y += apart.y; break;
        case Side::Below: at.y -= apart.y; break;
    }
    return {other.anchorMin, other.anchorMax, Anchor::Centre, at, size};
}

/// The rectangle `box` covers in a parent of `parent` units (origin at the parent's lower
/// left), as the interface's rectangles compute it: for layout functions and their tests.
[[nodiscard]] constexpr engine::Rect RectIn(const UIBox& box, engine::Vector2 parent) {
    const engine::Vector2 lo{box.anchorMin.x * parent.x, box.anchorMin.y * parent.y};
    const engine::Vector2 hi{box.anchorMax.x * parent.x, box.anchorMax.y * parent.y};
    const engine::Vector2 size = hi - lo + box.size;
    const engine::Vector2 pivotAt = lo + engine::Vector2{(hi.x - lo.x) * box.pivot.x, (hi.y - lo.y) * box.pivot.y} + box.position;
    return {pivotAt.x - size.x * box.pivot.x, pivotAt.y - size.y * box.pivot.y, size.x, size.y};
}

/// Creates the interface object `name` under `parent`, placed by `box`.
engine::GameObject& UIObject(engine::Scene& s, const std::string& name, engine::Transform& parent, const UIBox& box);
/// Places the existing interface object `g` by `box`.
void Place(engine::GameObject& g, const UIBox& box);

/// A camera under the whole screen (depth -1, clearing to `clear`) that draws only `layer`,
/// and the screen canvas "Background" on that layer, `planeDistance` in front of it, for a
/// screen's backdrop pictures. The scene's other cameras leave the layer out.
engine::GameObject& BackdropLayer(engine::Scene& s, int layer, engine::Color clear, float planeDistance);

/// Adds a one-line label that the pointer passes through. It overflows its box rather than
/// being dropped when the font's line is taller than the box.
engine::Text& Label(engine::GameObject& g, const std::string& text, int size, engine::TextAnchor alignment,
                    engine::Color color = engine::Color::White());

}  // namespace tovarin::scenes
