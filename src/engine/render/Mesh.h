#pragma once
// Triangle meshes as data. Local frame as everywhere: left-handed, x right, y up, z away from
// the camera. Triangles wind clockwise when seen from their front side, so Cross(b - a, c - a)
// points out of the front face.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace engine {

class Mesh {
public:
    struct Bounds {
        Vector3 min, max;
        [[nodiscard]] Vector3 center() const { return (min + max) * 0.5f; }
        [[nodiscard]] Vector3 size() const { return max - min; }
    };

    std::string name;
    std::vector<Vector3> vertices;
    /// Empty, or one texture coordinate per vertex (0,0 = lower-left of the image).
    std::vector<Vector2> uvs;
    /// Empty (all white), or one colour per vertex.
    std::vector<Color> colors;
    /// Three vertex indices per triangle.
    std::vector<std::uint32_t> triangles;

    /// A rectangle in the xy plane facing -z (towards a camera looking +z); `pivot` is the
    /// point of the rectangle (0..1 each way) placed at the origin. uvs span 0..1.
    static Mesh Quad(Vector2 size = {1, 1}, Vector2 pivot = {0.5f, 0.5f});
    /// A flat grid in the xz plane facing +y, centred on the origin, `cellsX` by `cellsZ`
    /// cells (each clamped to 1..1024, logged); uvs span 0..1 with v growing along +z.
    static Mesh GridPlane(Vector2 size, int cellsX, int cellsZ);
    /// A ring (or an arc of one) in the xy plane facing -z, centred on the origin. Angles in
    /// degrees from +x towards +y; a negative sweep runs the other way. u runs 0..1 along the
    /// sweep, v is 0 on the inner and 1 on the outer edge. Bad radii or counts are logged and
    /// corrected (segments clamped to 1..4096, radii made non-negative and ordered).
    static Mesh Ring(float innerRadius, float outerRadius, int segments, float startDegrees = 0,
                     float sweepDegrees = 360);

    /// Nothing when the mesh is consistent; otherwise what is wrong (index out of range, a
    /// triangle list not a multiple of three, uv or colour counts not matching).
    [[nodiscard]] std::optional<std::string> Validate() const;
    [[nodiscard]] bool IsValid() const { return !Validate().has_value(); }
    [[nodiscard]] std::size_t triangleCount() const { return triangles.size() / 3; }
    /// The box around all vertices; zero at the origin for an empty mesh.
    [[nodiscard]] Bounds bounds() const;
};

}  // namespace engine
