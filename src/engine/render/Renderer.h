#pragma once
// What the scene draws. Renderers are data components; the GPU backend reads them through a
// RenderList. Draw order among renderers seen by a camera:
//   1. sorting layer, lower first (layer ids are their own order: give background layers
//      negative ids and overlays high ones);
//   2. sorting order within the layer, lower first;
//   3. opaque before transparent; transparent ones farther from the camera first;
//   4. scene order (depth-first through the hierarchy, children in sibling order).
// A SortingGroup makes its object and everything below it one unit in that order, sorted by
// the group's own layer and order; inside, the same rules apply to its members.

#include "engine/core/Component.h"

namespace engine {

class Renderer : public Component {
public:
    /// Sorting layer id; layers are drawn in increasing id order.
    int sortingLayer = 0;
    /// Order within the sorting layer; lower is drawn first.
    int sortingOrder = 0;

    /// True when this renderer is alpha-blended (sorted back to front).
    [[nodiscard]] virtual bool isTransparent() const = 0;
    /// True when there is anything to draw (a sprite, a mesh with triangles).
    [[nodiscard]] virtual bool hasContent() const = 0;

protected:
    Renderer() = default;
};

/// Groups a subtree of renderers into one slot of the draw order.
class SortingGroup final : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;
};

}  // namespace engine
