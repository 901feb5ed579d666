#pragma once
// Draws the mesh of the object's MeshFilter with a material.

#include <memory>

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

/// Holds the mesh an object draws; meshes are shared between objects.
class MeshFilter final : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

class MeshRenderer final : public Renderer {
public:
    /// Null means the backend's default unlit, transparent material.
    std::shared_ptr<Material> material;
    /// Per-object tint multiplied into the material colour, so objects can share a material.
    Color color = Color::White();

    /// The material's setting; transparent without a material.
    [[nodiscard]] bool isTransparent() const override { return !material || material->transparent; }
    /// True when a MeshFilter on the same object holds a mesh with at least one triangle.
    [[nodiscard]] bool hasContent() const override;
    /// The mesh of the object's MeshFilter, or nullptr.
    [[nodiscard]] const Mesh* mesh() const;
    /// Material colour times the tint.
    [[nodiscard]] Color finalColor() const;
};

}  // namespace engine
