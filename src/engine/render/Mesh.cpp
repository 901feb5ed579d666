/*
 * Builds quads, grids and rings as plain vertex, uv and index arrays, and checks or measures any
 * mesh. The builders first correct bad counts or radii, then lay out vertices in a fixed order,
 * and finally derive triangle indices from that order, so the vertex loops and the index
 * arithmetic must change together. Validate and bounds only read the arrays, and no builder calls
 * them.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {
namespace {

// An in-range value passes silently; otherwise the nearest limit is used and logged, so 0 cells
// becomes 1 and 5000 becomes 1024 for a grid.
int ClampCount(const char* what, int v, int lo, int hi) {
    if (v >= lo && v <= hi) return v;
    int c = std::clamp(v, lo, hi);
    Log::Error(std::string("mesh: ") + what + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
               std::to_string(hi) + "; using " + std::to_string(c));
    return c;
}

// Two clockwise triangles over the corners bottom-left, top-left, top-right, bottom-right.
void AddQuad(std::vector<std::uint32_t>& tris, std::uint32_t bl, std::uint32_t tl, std::uint32_t tr, std::uint32_t br) {
    // The quad is split along the bottom-left to top-right diagonal, which both triangles share.
    tris.insert(tris.end(), {bl, tl, tr, bl, tr, br});
}

}  // namespace

Mesh Mesh::Quad(Vector2 size, Vector2 pivot) {
    Mesh m;
    m.name = "Quad";
    // The pivot fraction is shifted to the origin: width 2 with pivot 0.5 spans -1 to 1, and with
    // pivot 0 it spans 0 to 2.
    float x0 = -pivot.x * size.x, x1 = x0 + size.x;
    float y0 = -pivot.y * size.y, y1 = y0 + size.y;
    m.vertices = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
    m.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    AddQuad(m.triangles, 0, 1, 2, 3);
    return m;
}

Mesh Mesh::GridPlane(Vector2 size, int cellsX, int cellsZ) {
    cellsX = ClampCount("grid cellsX", cellsX, 1, 1024);
    cellsZ = ClampCount("grid cellsZ", cellsZ, 1, 1024);
    Mesh m;
    m.name = "GridPlane";
    // A row of cells needs one more vertex than it has cells. At the upper limit that is 1025 *
    // 1025 = 1,050,625 vertices, which fits 32-bit indices.
    const auto nx = static_cast<std::uint32_t>(cellsX) + 1;
    const auto nz = static_cast<std::uint32_t>(cellsZ) + 1;
    m.vertices.reserve(nx * nz);
    m.uvs.reserve(nx * nz);
    for (std::uint32_t iz = 0; iz < nz; ++iz) {
        float v = static_cast<float>(iz) / static_cast<float>(cellsZ);
        for (std::uint32_t ix = 0; ix < nx; ++ix) {
            float u = static_cast<float>(ix) / static_cast<float>(cellsX);
            // Subtracting 0.5 centres the grid: u of 0, 0.5 and 1 gives x of minus half the width,
            // 0 and plus half the width.
            m.vertices.push_back({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y});
            m.uvs.push_back({u, v});
        }
    }
    m.triangles.reserve(static_cast<std::size_t>(cellsX) * static_cast<std::size_t>(cellsZ) * 6);
    // Seen from above (+y) with +z up the screen, +x is to the right: the same corner order as a quad.
    for (std::uint32_t iz = 0; iz + 1 < nz; ++iz)
        for (std::uint32_t ix = 0; ix + 1 < nx; ++ix) {
            // Vertices are stored row by row along x, so adding nx moves one row towards +z. With
            // 2 by 1 cells nx is 3, and the second cell uses corners 1, 4, 5 and 2.
            std::uint32_t bl = iz * nx + ix;
            AddQuad(m.triangles, bl, bl + nx, bl + nx + 1, bl + 1);
        }
    return m;
}

Mesh Mesh::Ring(float innerRadius, float outerRadius, int segments, float startDegrees, float sweepDegrees) {
    segments = ClampCount("ring segments", segments, 1, 4096);
    // The negated comparisons also catch NaN, which fails every ordering test. Below, finite
    // negatives lose their sign and non-finite radii become 0.
    if (!(innerRadius >= 0) || !(outerRadius >= 0) || !std::isfinite(innerRadius) || !std::isfinite(outerRadius)) {
        Log::Error("mesh: ring radii " + std::to_string(innerRadius) + ", " + std::to_string(outerRadius) +
                   " must be finite and non-negative; using their absolute values");
        innerRadius = std::isfinite(innerRadius) ? std::fabs(innerRadius) : 0.0f;
        outerRadius = std::isfinite(outerRadius) ? std::fabs(outerRadius) : 0.0f;
    }
    // Comes after the sign correction because that can change the order: -3 and 2 become 3 and 2,
    // and are then swapped.
    if (innerRadius > outerRadius) {
        Log::Error("mesh: ring inner radius " + std::to_string(innerRadius) + " exceeds outer radius " +
                   std::to_string(outerRadius) + "; swapping them");
        std::swap(innerRadius, outerRadius);
    }
    Mesh m;
    m.name = "Ring";
    const auto n = static_cast<std::uint32_t>(segments);
    // Runs to n inclusive, giving n + 1 inner and outer pairs. A full circle therefore repeats its
    // starting position at the end, so that u can reach 1 there instead of wrapping back to 0.
    for (std::uint32_t i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(segments);
        float a = (startDegrees + sweepDegrees * t) * Mathf::Deg2Rad;
        Vector3 dir{std::cos(a), std::sin(a), 0};
        m.vertices.push_back(dir * innerRadius);
        m.vertices.push_back(dir * outerRadius);
        m.uvs.push_back({t, 0});
        m.uvs.push_back({t, 1});
    }
    // Increasing angle turns counter-clockwise as seen from the front, so the clockwise
    // order goes inner -> next outer -> outer; a negative sweep mirrors that.
    const bool reverse = sweepDegrees < 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Inner vertices sit at even indices and outer ones at odd: segment 1 joins 2 and 3 to 4
        // and 5.
        std::uint32_t in0 = 2 * i, out0 = in0 + 1, in1 = in0 + 2, out1 = in0 + 3;
        if (!reverse)
            m.triangles.insert(m.triangles.end(), {in0, out1, out0, in0, in1, out1});
        else
            m.triangles.insert(m.triangles.end(), {in0, out0, out1, in0, out1, in1});
    }
    return m;
}

std::optional<std::string> Mesh::Validate() const {
    // Checks run in order and the first problem found is returned. An empty mesh passes them all.
    std::string who = "mesh \"" + name + "\": ";
    if (triangles.size() % 3 != 0)
        return who + std::to_string(triangles.size()) + " triangle indices is not a multiple of 3";
    if (!uvs.empty() && uvs.size() != vertices.size())
        return who + std::to_string(uvs.size()) + " uvs for " + std::to_string(vertices.size()) + " vertices";
    if (!colors.empty() && colors.size() != vertices.size())
        return who + std::to_string(colors.size()) + " colours for " + std::to_string(vertices.size()) + " vertices";
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] >= vertices.size())
            return who + "triangle index " + std::to_string(triangles[i]) + " at position " + std::to_string(i) +
                   " is past the last vertex (" + std::to_string(vertices.size()) + " vertices)";
    return std::nullopt;
}

Mesh::Bounds Mesh::bounds() const {
    if (vertices.empty()) return {};
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    Bounds b{vertices.front(), vertices.front()};
    for (const Vector3& v : vertices) {
        b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y), std::min(b.min.z, v.z)};
        b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y), std::max(b.max.z, v.z)};
    }
    return b;
}

}  // namespace engine
