/*
 * Gives checked access to a polyline's points and derives its world-space points, length, and
 * width and colour along the line. WorldLength builds on WorldPositions, so an object's transform
 * counts in the length of a local line.
 */
#include "engine/ui/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace engine {

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0 || index >= positionCount()) {
        Log::Warning("LineRenderer \"" + gameObject().name + "\": SetPosition index " + std::to_string(index) +
                     " is outside 0.." + std::to_string(positionCount() - 1));
        return;
    }
    positions[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Warning("LineRenderer \"" + gameObject().name + "\": GetPosition index " + std::to_string(index) +
                     " is outside 0.." + std::to_string(positionCount() - 1));
        // A real point at the origin looks the same to the caller, so the warning is the only sign
        // of a bad index.
        return {};
    }
    return positions[static_cast<std::size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    const Matrix4x4& m = transform().localToWorldMatrix();
    for (const Vector3& p : positions) out.push_back(m.MultiplyPoint3x4(p));
    return out;
}

float LineRenderer::WidthAt(float t) const {
    // Infinity is not clamped to 1: like NaN it counts as 0, the start of the line.
    t = std::isfinite(t) ? Mathf::Clamp01(t) : 0.0f;
    // Clamped after interpolation, so a width running from 0.1 to -0.1 reaches 0 halfway and stays
    // there.
    return std::max(0.0f, Mathf::LerpUnclamped(startWidth, endWidth, t));
}

Color LineRenderer::ColorAt(float t) const {
    t = std::isfinite(t) ? Mathf::Clamp01(t) : 0.0f;
    return Color::LerpUnclamped(startColor, endColor, t);
}

float LineRenderer::WorldLength() const {
    std::vector<Vector3> w = WorldPositions();
    float len = 0;
    // Starts at the second point, so an empty list or a single point has length 0.
    for (std::size_t i = 1; i < w.size(); ++i) len += Vector3::Distance(w[i - 1], w[i]);
    // With two points the closing segment would retrace the only one and double the length. Looped
    // points (0,0), (3,0), (3,4) give 3 + 4 + 5 = 12.
    if (loop && w.size() > 2) len += Vector3::Distance(w.back(), w.front());
    return len;
}

}  // namespace engine
