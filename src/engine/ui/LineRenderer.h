#pragma once
// A polyline drawn as a strip of the given width: trails, lane guides, connection lines.
// Data only: the drawing code reads the points, widths and colours through the helpers below.

#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
public:
    /// Points of the line: world coordinates with useWorldSpace, else local to the object.
    std::vector<Vector3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;

    [[nodiscard]] int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositions(std::span<const Vector3> points) { positions.assign(points.begin(), points.end()); }
    /// Sets one point; an index outside the list is logged and ignored.
    void SetPosition(int index, Vector3 p);
    /// The point, or the origin (logged) for an index outside the list.
    [[nodiscard]] Vector3 GetPosition(int index) const;

    /// The points in world space, whatever useWorldSpace says.
    [[nodiscard]] std::vector<Vector3> WorldPositions() const;
    /// Width and colour at fraction t (0 at the first point, 1 at the end of the line),
    /// interpolated linearly; t is clamped to 0..1. Widths below 0 count as 0.
    [[nodiscard]] float WidthAt(float t) const;
    [[nodiscard]] Color ColorAt(float t) const;
    /// Length of the line in world units (with the closing segment when looping).
    [[nodiscard]] float WorldLength() const;

    [[nodiscard]] bool isTransparent() const override { return true; }
    [[nodiscard]] bool hasContent() const override { return positions.size() >= 2; }
};

}  // namespace engine
