#pragma once
// A progress ring for the UI: a hollow ring of equal segments in the background colour, with
// the first part of it, in proportion to the progress, drawn over it in the fill colour.
// Segments run from the positive x axis towards positive y (anticlockwise on screen).
//
// The ring is built as a mesh in the graphic's pixel-adjusted rect: centred in it, outer radius
// half the shorter side, inner radius that times (1 - m_thickness). Changing the progress
// rebuilds it; the fields are set when the scene is built.

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/ui/MeshGraphic.h"

class HollowTriangleProgress : public engine::MeshGraphic {
public:
    /// More segments than this would only cost memory: a larger count is drawn with this many.
    static constexpr int kMaxSegments = 4096;

    /// Ring thickness as a fraction of the outer radius.
    float m_thickness = 0.2f;
    /// Number of segments of the full ring; none are drawn for 0 or less.
    int m_segments = 60;
    /// Share of the ring drawn in the fill colour, 0..1 (set it through SetProgress).
    float m_progress = 0.5f;
    engine::Color m_fillColor{0, 0.9f, 1, 1};
    engine::Color m_bgColor{0.1f, 0.1f, 0.2f, 0.2f};
    /// Index of the next quad's first vertex in the mesh being built.
    int currentIndex = 0;

    [[nodiscard]] float progress() const { return m_progress; }
    /// Stores `value` clamped to 0..1 and rebuilds the ring; a value approximately equal to the
    /// current one changes nothing, and a non-finite one is ignored with a warning.
    void SetProgress(float value);

    /// Appends the quad p0, p1, p2, p3 (in that order around it) in `color`, with uvs (0,0),
    /// (0,1), (1,1), (1,0) and the triangles (k, k+1, k+2) and (k+2, k+3, k), k = currentIndex.
    void AddQuad(engine::UIMesh& mesh, engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2,
                 engine::Vector2 p3, engine::Color color);

protected:
    void OnPopulateMesh(engine::UIMesh& mesh) override;
};
