/*
 * Builds a segmented ring whose leading part shows a progress value. SetProgress stores the value
 * and marks the mesh as out of date; OnPopulateMesh then rebuilds it from nothing, background
 * quads first and fill quads after them, all through AddQuad. currentIndex counts the vertices
 * added so far, so it has to return to 0 whenever the mesh is cleared.
 */
#include "select/HollowTriangleProgress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

using engine::Vector2;

void HollowTriangleProgress::SetProgress(float value) {
    // NaN compares false with everything, so the comparison and the clamp below cannot be relied
    // on to stop it.
    if (!std::isfinite(value)) {
        engine::Log::Warning("HollowTriangleProgress \"" + gameObject().name + "\": ignored a non-finite progress");
        return;
    }
    // The comparison is with the unclamped value: at progress 1, a call with 1.5 stores 1 again
    // and still rebuilds.
    if (engine::Mathf::Approximately(value, m_progress)) return;
    m_progress = engine::Mathf::Clamp01(value);
    SetVerticesDirty();
}

void HollowTriangleProgress::AddQuad(engine::UIMesh& mesh, Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3,
                                     engine::Color color) {
    const engine::Color32 c = engine::ToColor32(color);
    mesh.AddVertex({p0.x, p0.y, 0}, {0, 0}, c);
    mesh.AddVertex({p1.x, p1.y, 0}, {0, 1}, c);
    mesh.AddVertex({p2.x, p2.y, 0}, {1, 1}, c);
    mesh.AddVertex({p3.x, p3.y, 0}, {1, 0}, c);
    // Both triangles share the diagonal from k to k + 2; the order of the four points must go
    // round the quad, or they would cross.
    const auto k = static_cast<std::uint32_t>(currentIndex);
    mesh.AddTriangle(k, k + 1, k + 2);
    mesh.AddTriangle(k + 2, k + 3, k);
    currentIndex += 4;
}

void HollowTriangleProgress::OnPopulateMesh(engine::UIMesh& mesh) {
    mesh.Clear();
    currentIndex = 0;
    int segments = m_segments;
    if (segments <= 0) return;
    // The cap comes before the step is worked out, so the capped ring still closes.
    if (segments > kMaxSegments) {
        engine::Log::WarningOnce("HollowTriangleProgress-segments",
                                 "HollowTriangleProgress \"" + gameObject().name + "\": " + std::to_string(segments) +
                                     " segments drawn as " + std::to_string(kMaxSegments));
        segments = kMaxSegments;
    }
    const engine::Rect r = GetPixelAdjustedRect();
    const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    // A 200 × 100 rect gives an outer radius of 50 and, at thickness 0.2, an inner radius of 40.
    const float outer = std::min(r.width, r.height) / 2;
    const float inner = outer * (1 - m_thickness);
    // Degrees per segment: 60 segments give 6, so segment 0 spans 0 to 6.
    const float step = 360.0f / static_cast<float>(segments);
    auto at = [&](float radius, float degrees) {
        const float a = degrees * engine::Mathf::Deg2Rad;
        return Vector2{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
    };
    auto segment = [&](int i, engine::Color color) {
        // The end angle of segment i is computed just like the start angle of segment i + 1, so
        // neighbours meet without a gap.
        const float a = static_cast<float>(i) * step, b = static_cast<float>(i + 1) * step;
        AddQuad(mesh, at(inner, a), at(outer, a), at(outer, b), at(inner, b), color);
    };
    // Four vertices per quad and at most two layers: 480 for 60 segments.
    mesh.vertices.reserve(static_cast<std::size_t>(segments) * 8);
    for (int i = 0; i < segments; ++i) segment(i, m_bgColor);
    // The field may have been set directly: a share outside 0..1 is clamped, a non-finite one
    // fills nothing. Halves round to the even neighbour.
    const float share = std::isfinite(m_progress) ? engine::Mathf::Clamp01(m_progress) : 0.0f;
    // Half of 5 segments is 2.5 and fills 2; half of 7 is 3.5 and fills 4.
    const int filled = static_cast<int>(std::nearbyint(share * static_cast<float>(segments)));
    for (int i = 0; i < filled; ++i) segment(i, m_fillColor);
}
