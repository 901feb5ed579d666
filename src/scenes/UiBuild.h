#pragma once
// Small helpers the scene builders share for laying out interface objects in code.

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace tovarin::scenes {

/// Where an interface object sits in its parent: anchors, pivot, anchored position and size.
struct UIBox {
    engine::Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position{}, size{};
};

/// A box of `size` centred at `at` from the parent's centre.
inline UIBox At(engine::Vector2 at, engine::Vector2 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size}; }
/// A box filling its parent.
inline UIBox Fill() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}}; }

/// Creates the interface object `name` under `parent`, placed by `box`.
engine::GameObject& UIObject(engine::Scene& s, const std::string& name, engine::Transform& parent, const UIBox& box);

/// A camera under the whole screen (depth -1, clearing to `clear`) that draws only `layer`,
/// and the screen canvas "Background" on that layer, `planeDistance` in front of it, for a
/// screen's backdrop pictures. The scene's other cameras leave the layer out.
engine::GameObject& BackdropLayer(engine::Scene& s, int layer, engine::Color clear, float planeDistance);

/// Adds a one-line label that the pointer passes through. It overflows its box rather than
/// being dropped when the font's line is taller than the box.
engine::Text& Label(engine::GameObject& g, const std::string& text, int size, engine::TextAnchor alignment,
                    engine::Color color = engine::Color::White());

}  // namespace tovarin::scenes
