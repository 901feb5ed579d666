/*
 * Turns rectangles, fans, meshes, sliced images and lines into triangles on the CPU, and tests
 * whether a rectangle can be skipped because it is out of view. The DrawGeometry methods append to
 * one shared vertex and index list, so indices are offset by the vertices already there.
 * RadialFillFan, SlicedParts and FitAspect append nothing: they return points or rectangles that a
 * caller then places with AddFan or AddQuad. AddLineStrip writes straight into the lists, because
 * its sides depend on the camera.
 */
#include "engine/gl/DrawGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {
namespace {

// Clamping comes before the scaling, so a colour above 1 stays at 255 instead of wrapping round in
// the byte. The result is rounded, not cut: 0.5 gives 127.5 and so 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

DrawVertex Vertex(Vector3 p, Vector2 uv, std::array<std::uint8_t, 4> c) { return {p.x, p.y, p.z, uv.x, uv.y, c}; }

// Same measure as the hit test: degrees from `start` to `d`, in the sweep's direction.
float SweepAngle(Vector2 d, Vector2 start, bool clockwise) {
    // Both angles are measured counterclockwise from the x axis, so a clockwise sweep takes the
    // difference the other way round.
    float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    float s = std::atan2(start.y, start.x) * Mathf::Rad2Deg;
    return Mathf::WrapDegrees(clockwise ? s - a : a - s);
}

// Distance from the origin along unit `dir` to the edge of the box [lo, hi] that holds it.
float ToEdge(Vector2 dir, Vector2 lo, Vector2 hi) {
    float t = 1e30f;
    auto axis = [&](float d, float l, float h) {
        // A direction almost parallel to an axis does not meet that axis's sides; dividing by it
        // would give a huge or infinite distance.
        if (std::fabs(d) < 1e-6f) return;
        float edge = d > 0 ? h / d : l / d;
        // An edge at distance zero or behind is passed over. This matters when the centre lies on
        // a side or corner of the box: a ray along that side still reaches the far edge instead of
        // stopping at once.
        if (edge > 1e-6f) t = std::min(t, edge);
    };
    axis(dir.x, lo.x, hi.x);
    axis(dir.y, lo.y, hi.y);
    // If neither axis gave an edge, t still holds its start value, and the point falls back onto
    // the centre.
    return t < 1e29f ? t : 0.0f;
}

}  // namespace

std::array<std::uint8_t, 4> PackColor(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// The corners are passed in the order AddQuadCorners pairs them with uvs: bottom-left, top-left,
// top-right, bottom-right.
void DrawGeometry::AddQuad(const Matrix4x4& m, Rect local, Rect uv, std::array<std::uint8_t, 4> color) {
    AddQuadCorners({m.MultiplyPoint3x4({local.xMin(), local.yMin(), 0}), m.MultiplyPoint3x4({local.xMin(), local.yMax(), 0}),
                    m.MultiplyPoint3x4({local.xMax(), local.yMax(), 0}), m.MultiplyPoint3x4({local.xMax(), local.yMin(), 0})},
                   uv, color);
}

void DrawGeometry::AddQuadCorners(const std::array<Vector3, 4>& w, Rect uv, std::array<std::uint8_t, 4> color) {
    // Taken before the vertices are added. With 8 vertices already in the batch the quad's indices
    // become 8, 9, 10 and 8, 10, 11.
    auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(Vertex(w[0], {uv.xMin(), uv.yMin()}, color));
    vertices.push_back(Vertex(w[1], {uv.xMin(), uv.yMax()}, color));
    vertices.push_back(Vertex(w[2], {uv.xMax(), uv.yMax()}, color));
    vertices.push_back(Vertex(w[3], {uv.xMax(), uv.yMin()}, color));
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void DrawGeometry::AddFan(const Matrix4x4& m, std::span<const Vector2> points, std::span<const Vector2> uvs,
                          std::array<std::uint8_t, 4> color) {
    // Fewer than three points make no triangle. `uvs` must hold at least as many entries as
    // `points`, as it is read with the same index.
    if (points.size() < 3) return;
    auto base = static_cast<std::uint32_t>(vertices.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        vertices.push_back(Vertex(m.MultiplyPoint3x4({points[i].x, points[i].y, 0}), uvs[i], color));
    // Five points give the triangles (0,1,2), (0,2,3) and (0,3,4), so neighbouring points must
    // follow each other round the centre.
    for (std::uint32_t i = 1; i + 1 < points.size(); ++i) indices.insert(indices.end(), {base, base + i, base + i + 1});
}

void DrawGeometry::AddMesh(const Matrix4x4& m, const UIMesh& mesh, Rect uv, Color tint) {
    auto base = static_cast<std::uint32_t>(vertices.size());
    for (const UIVertex& v : mesh.vertices) {
        // The bytes go back to 0..1 for the multiplication; PackColor then clamps, so a tint above
        // 1 saturates.
        const Color c{v.color[0] / 255.0f * tint.r, v.color[1] / 255.0f * tint.g, v.color[2] / 255.0f * tint.b,
                      v.color[3] / 255.0f * tint.a};
        vertices.push_back(Vertex(m.MultiplyPoint3x4(v.position), {uv.x + v.uv.x * uv.width, uv.y + v.uv.y * uv.height},
                                  PackColor(c)));
    }
    for (std::uint32_t i : mesh.indices) indices.push_back(base + i);
}

std::vector<Vector2> RadialFillFan(const Image& image) {
    const float f = image.fillAmount();
    if (f <= 0) return {};
    const int o = std::clamp(image.fillOrigin, 0, 3);
    const bool cw = image.fillClockwise;
    Vector2 centre{0.5f, 0.5f}, stretch{1, 1}, start;
    float sweep = 360 * f;
    // Each case picks the centre in rect units, the direction in which filling starts and the full
    // sweep, scaled by the fill amount.
    switch (image.fillMethod) {
        case FillMethod::Radial90: {
            static constexpr Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static constexpr Vector2 cwStart[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
            static constexpr Vector2 ccwStart[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
            centre = corners[o];
            start = cw ? cwStart[o] : ccwStart[o];
            sweep = 90 * f;
            break;
        }
        case FillMethod::Radial180: {
            static constexpr Vector2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static constexpr Vector2 cwStart[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
            static constexpr Vector2 ccwStart[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
            centre = centres[o];
            start = cw ? cwStart[o] : ccwStart[o];
            // The rect is split by its centre into two halves. Stretching the split side by 2
            // makes each half a square, so its corner sits at 45 degrees: for origin 0 the box
            // becomes (-1,0) to (1,1).
            stretch = (o == 0 || o == 2) ? Vector2{2, 1} : Vector2{1, 2};
            sweep = 180 * f;
            break;
        }
        case FillMethod::Radial360: {
            static constexpr Vector2 starts[4] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
            start = starts[o];
            break;
        }
        default: return {};
    }
    // Work in the stretched frame around the centre, where the sweep is an even angle.
    const Vector2 lo{-centre.x * stretch.x, -centre.y * stretch.y};
    const Vector2 hi{(1 - centre.x) * stretch.x, (1 - centre.y) * stretch.y};
    // The outline bends at the box's corners, so the fan needs a point at each corner inside the
    // sweep besides its two ends. A full Radial90 from origin 0 gives the angles 0, 45 and 90, and
    // with the centre the four corners of the rect.
    std::vector<float> angles{0};
    for (Vector2 corner : {lo, Vector2{lo.x, hi.y}, hi, Vector2{hi.x, lo.y}}) {
        // In a Radial90 fill one corner is the centre itself and has no direction.
        if (corner.SqrMagnitude() < 1e-12f) continue;
        float a = SweepAngle(corner, start, cw);
        // Corners that coincide with either end of the sweep are left out, since the ends are
        // added anyway and would make triangles of no area.
        if (a > 1e-3f && a < sweep - 1e-3f) angles.push_back(a);
    }
    angles.push_back(sweep);
    std::sort(angles.begin(), angles.end());

    const float s = std::atan2(start.y, start.x);
    std::vector<Vector2> fan{centre};
    for (float a : angles) {
        float theta = s + (cw ? -a : a) * Mathf::Deg2Rad;
        Vector2 dir{std::cos(theta), std::sin(theta)};
        Vector2 p = dir * ToEdge(dir, lo, hi);
        // Dividing by the stretch brings the point back from the stretched frame to 0..1 rect
        // units.
        fan.push_back({centre.x + p.x / stretch.x, centre.y + p.y / stretch.y});
    }
    return fan;
}

std::vector<SlicePart> SlicedParts(const Image& image, Rect uv) {
    const Rect r = image.rectTransform().rect();
    if (!image.sprite || image.sprite->border == Vector4{}) return {{r, uv}};
    const Sprite& sprite = *image.sprite;
    const Vector4 b = image.slicedBorder();
    // The texture keeps the pixel border whatever the drawn border shrinks to.
    const Vector4 px = FitBorder(sprite.border, sprite.rect.size());
    // Texture units per sprite pixel: an area 0.5 wide for a 50 pixel sprite gives 0.01, so a 10
    // pixel border covers 0.1.
    const float su = sprite.rect.width > 0 ? uv.width / sprite.rect.width : 0;
    const float sv = sprite.rect.height > 0 ? uv.height / sprite.rect.height : 0;
    // The border holds left, bottom, right, top in x, y, z, w. A rect from 0 to 100 with 10 on the
    // left and 20 on the right is cut at 0, 10, 80 and 100.
    const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    const float us[4] = {uv.xMin(), uv.xMin() + px.x * su, uv.xMax() - px.z * su, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + px.y * sv, uv.yMax() - px.w * sv, uv.yMax()};
    std::vector<SlicePart> parts;
    parts.reserve(9);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !image.fillCenter) continue;
            const float w = xs[col + 1] - xs[col], h = ys[row + 1] - ys[row];
            // Written as negations so that a NaN size is dropped too.
            if (!(w > 0) || !(h > 0)) continue;
            parts.push_back({{xs[col], ys[row], w, h}, {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]}});
        }
    return parts;
}

Rect FitAspect(Rect rect, float aspect) {
    if (!(aspect > 0) || rect.width <= 0 || rect.height <= 0) return rect;
    float w = rect.width, h = rect.height;
    // A 200 by 100 rect with aspect 1 is too wide: the width becomes 100 and x moves in by 50.
    if (w / h > aspect)
        w = h * aspect;
    else
        h = w / aspect;
    return {rect.x + (rect.width - w) / 2, rect.y + (rect.height - h) / 2, w, h};
}

void AddLineStrip(DrawGeometry& out, const LineRenderer& line, Vector3 viewForward) {
    std::vector<Vector3> pts = line.WorldPositions();
    if (pts.size() < 2) return;
    // The first point is repeated at the end, so the closing segment has vertices of its own,
    // where t reaches 1 instead of jumping back to 0.
    if (line.loop) pts.push_back(pts.front());
    std::vector<float> along(pts.size(), 0);
    for (std::size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + (pts[i] - pts[i - 1]).Magnitude();
    const float total = along.back();
    auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vector3 prev = pts[i > 0 ? i - 1 : i], next = pts[i + 1 < pts.size() ? i + 1 : i];
        // Both copies of the joined point take the same neighbours, so their sides match and the
        // seam has no notch.
        if (line.loop && pts.size() > 2 && (i == 0 || i + 1 == pts.size())) {
            prev = pts[pts.size() - 2];
            next = pts[1];
        }
        Vector3 tangent = (next - prev).Normalized();
        Vector3 side = Vector3::Cross(tangent, viewForward).Normalized();
        // The square of the length is 1 for a usable side, so 0.5 tells it from a vanished one.
        // That happens when the line runs along the view direction or has no tangent; then the z
        // axis is tried, and at last a fixed up direction.
        if (side.SqrMagnitude() < 0.5f) side = Vector3::Cross(tangent, Vector3{0, 0, 1}).Normalized();
        if (side.SqrMagnitude() < 0.5f) side = {0, 1, 0};
        // When all points coincide there is no length to divide by, and t is spread by index: 0,
        // 0.5, 1 for three points.
        float t = total > 0 ? along[i] / total : static_cast<float>(i) / static_cast<float>(pts.size() - 1);
        Vector3 half = side * (line.WidthAt(t) * 0.5f);
        auto c = PackColor(line.ColorAt(t));
        out.vertices.push_back(Vertex(pts[i] - half, {t, 0}, c));
        out.vertices.push_back(Vertex(pts[i] + half, {t, 1}, c));
    }
    for (std::uint32_t i = 0; i + 1 < pts.size(); ++i) {
        // Each point owns two vertices, so segment i joins 2i and 2i+1 to 2i+2 and 2i+3.
        std::uint32_t a = base + 2 * i;
        out.indices.insert(out.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

bool OutsideView(const Matrix4x4& toClip, const Matrix4x4& localToWorld, Rect local) {
    // Bits of the view volume's six sides (-w <= x, y, z <= w) each corner lies beyond.
    unsigned all = 0x3f;
    // The sides are compared against w without dividing, which keeps corners behind a perspective
    // camera from being mirrored into view.
    for (Vector2 c : {Vector2{local.xMin(), local.yMin()}, Vector2{local.xMin(), local.yMax()},
                      Vector2{local.xMax(), local.yMax()}, Vector2{local.xMax(), local.yMin()}}) {
        const Vector3 w = localToWorld.MultiplyPoint3x4({c.x, c.y, 0});
        const Vector4 p = toClip.Multiply({w.x, w.y, w.z, 1});
        unsigned out = 0;
        if (p.x < -p.w) out |= 1;
        if (p.x > p.w) out |= 2;
        if (p.y < -p.w) out |= 4;
        if (p.y > p.w) out |= 8;
        if (p.z < -p.w) out |= 16;
        if (p.z > p.w) out |= 32;
        // Only sides that all corners so far lie beyond survive. A rectangle wider than the view
        // has corners beyond the left (1) and the right (2); 1 & 2 is 0, so it counts as visible.
        all &= out;
        if (!all) return false;
    }
    return true;
}

}  // namespace engine
