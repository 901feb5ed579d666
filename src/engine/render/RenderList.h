#pragma once
// What one camera draws this frame, in draw order: the input of the GPU backend, and testable
// without one. The order is the one described in Renderer.h.

#include <cstdint>
#include <vector>

#include "engine/core/Matrix4x4.h"

namespace engine {

class Scene;
class Camera;
class Renderer;
class SpriteRenderer;
class MeshRenderer;
class Mesh;
class Transform;

struct RenderItem {
    /// Never null; valid until its object is destroyed (rebuild the list every frame).
    Renderer* renderer = nullptr;
    /// The renderer as a SpriteRenderer, or null.
    SpriteRenderer* sprite = nullptr;
    /// The renderer as a MeshRenderer, or null.
    MeshRenderer* meshRenderer = nullptr;
    /// The mesh a MeshRenderer draws, or null.
    const Mesh* mesh = nullptr;
    Matrix4x4 localToWorld;
    /// Distance of the object's position along the camera's view axis.
    float viewDepth = 0;
    bool transparent = true;
};

class RenderList {
public:
    /// Collects the renderers `camera` sees in `scene` (object active in the hierarchy,
    /// renderer enabled and with content, object layer in the culling mask) and sorts them
    /// into draw order. Reuses the memory of earlier builds.
    void Build(Scene& scene, const Camera& camera);
    [[nodiscard]] const std::vector<RenderItem>& items() const { return items_; }
    [[nodiscard]] std::size_t size() const { return items_.size(); }
    [[nodiscard]] bool empty() const { return items_.empty(); }

private:
    // Renderers and sorting groups as a tree (groups hold their members); each node's children
    // are sorted, and a depth-first walk gives the draw order.
    struct Node {
        std::uint32_t parent;
        int sortingLayer, sortingOrder;
        float depth;
        bool transparent;
        int item;  // index into collected_, or -1 for a group (or the root)
    };
    void Visit(const Transform& t, std::uint32_t parent, const Camera& camera, const Matrix4x4& view);

    std::vector<Node> nodes_;
    std::vector<RenderItem> collected_;
    std::vector<std::uint32_t> childStart_, childList_, stack_;
    std::vector<RenderItem> items_;
};

}  // namespace engine
