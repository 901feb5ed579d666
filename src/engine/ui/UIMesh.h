#pragma once
// The geometry a MeshGraphic builds for itself: vertices in the local space of its
// RectTransform (relative to the pivot, like rect()), with a texture coordinate and an 8-bit
// colour each, and triangles as index triples into the vertices.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace engine {

/// Colour channels as bytes, 0..255, in r, g, b, a order.
using Color32 = std::array<std::uint8_t, 4>;

/// Rounds each channel of `c` (clamped to 0..1) to the nearest of 256 steps.
Color32 ToColor32(Color c);

struct UIVertex {
    Vector3 position;
    Vector2 uv;
    Color32 color{255, 255, 255, 255};

    bool operator==(const UIVertex&) const = default;
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    /// Three vertex indices per triangle.
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    void AddVertex(Vector3 position, Vector2 uv, Color32 color) { vertices.push_back({position, uv, color}); }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices.insert(indices.end(), {a, b, c}); }

    [[nodiscard]] std::size_t vertexCount() const { return vertices.size(); }
    [[nodiscard]] std::size_t triangleCount() const { return indices.size() / 3; }
    /// Nothing when every index names a vertex and the index count is a multiple of three;
    /// otherwise what is wrong.
    [[nodiscard]] std::optional<std::string> Validate() const;

    bool operator==(const UIMesh&) const = default;
};

}  // namespace engine
