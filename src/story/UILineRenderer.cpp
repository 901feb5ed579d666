/*
 * Keeps a list of points and turns it into quads when the mesh is populated. Replacing the list
 * marks the vertices dirty, and each segment that is kept gets four vertices of its own, so
 * neighbouring bands share none.
 */
#include "story/UILineRenderer.h"

#include <cmath>

void UILineRenderer::SetPositions(std::vector<engine::Vector2> points) {
    points_ = std::move(points);
    SetVerticesDirty();
}

void UILineRenderer::OnPopulateMesh(engine::UIMesh& mesh) {
    const engine::Color32 white{255, 255, 255, 255};
    const float half = thickness * 0.5f;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const engine::Vector2 a = points_[i - 1], b = points_[i];
        // Compares exactly: for A, B, A, C the step B to A is dropped, while A to C is still
        // drawn.
        if (i >= 2 && points_[i - 2] == b) continue;  // back over the previous segment
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Coincident points give no direction, and the division below would be by zero.
        if (length <= 0) continue;
        const float nx = -dy / length * half, ny = dx / length * half;
        const auto base = static_cast<std::uint32_t>(mesh.vertexCount());
        mesh.AddVertex({a.x + nx, a.y + ny, 0}, {0, 1}, white);
        mesh.AddVertex({b.x + nx, b.y + ny, 0}, {1, 1}, white);
        mesh.AddVertex({b.x - nx, b.y - ny, 0}, {1, 0}, white);
        mesh.AddVertex({a.x - nx, a.y - ny, 0}, {0, 0}, white);
        mesh.AddTriangle(base, base + 1, base + 2);
        mesh.AddTriangle(base, base + 2, base + 3);
    }
}
