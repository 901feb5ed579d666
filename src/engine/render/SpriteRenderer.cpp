/*
 * Turns a sprite and its draw settings into local-space geometry. The bounds and the mesh take
 * their size from the same place, put the pivot at the origin and flip by negating coordinates, so
 * they cover the same area. BuildMesh first works out the cut positions along each axis, for
 * places and texture coordinates alike, then makes a grid of vertices from them and two triangles
 * per cell.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

namespace engine {
namespace {

// Splits [lo, hi] into [lo, lo+a, hi-b, hi], shrinking a and b together when they overlap.
void Split(float lo, float hi, float a, float b, float out[4]) {
    float extent = hi - lo;
    if (a + b > extent && a + b > 0) {
        // With lo 0, hi 1, a 1.5 and b 0.5, k is 0.5, so both inner cuts land on 0.75 and the
        // middle part is empty. A negative extent gives k 0.
        float k = std::max(0.0f, extent) / (a + b);
        a *= k;
        b *= k;
    }
    out[0] = lo;
    out[1] = lo + a;
    out[2] = hi - b;
    out[3] = hi;
}

}  // namespace

Rect SpriteRenderer::localBounds() const {
    if (!sprite) return {};
    Vector2 s = drawMode == SpriteDrawMode::Sliced ? size : sprite->size();
    Rect r{-sprite->pivot.x * s.x, -sprite->pivot.y * s.y, s.x, s.y};
    // The old right edge becomes the new left one: x from -1 to 3 turns into -3 to 1, the width
    // unchanged.
    if (flipX) r.x = -r.xMax();
    if (flipY) r.y = -r.yMax();
    return r;
}

Mesh SpriteRenderer::BuildMesh() const {
    Mesh m;
    if (!sprite) return m;
    m.name = sprite->name;
    const Rect uv = sprite->uvRect();
    Vector2 s = drawMode == SpriteDrawMode::Sliced ? size : sprite->size();
    const float x0 = -sprite->pivot.x * s.x, y0 = -sprite->pivot.y * s.y;

    float xs[4], ys[4], us[4], vs[4];
    std::size_t cells = 1;
    if (drawMode == SpriteDrawMode::Sliced) {
        const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f;
        const Vector4 b = sprite->border;
        Split(x0, x0 + s.x, b.x / ppu, b.z / ppu, xs);
        Split(y0, y0 + s.y, b.y / ppu, b.w / ppu, ys);
        const float tw = sprite->texture && sprite->texture->width() > 0 ? static_cast<float>(sprite->texture->width())
                                                                          : std::max(sprite->rect.width, 1.0f);
        const float th = sprite->texture && sprite->texture->height() > 0 ? static_cast<float>(sprite->texture->height())
                                                                           : std::max(sprite->rect.height, 1.0f);
        // Texture coordinates are fractions of the whole texture, so borders are divided by its
        // size here, not by the pixel density.
        Split(uv.xMin(), uv.xMax(), b.x / tw, b.z / tw, us);
        Split(uv.yMin(), uv.yMax(), b.y / th, b.w / th, vs);
        cells = 3;
    } else {
        xs[0] = x0, xs[1] = x0 + s.x;
        ys[0] = y0, ys[1] = y0 + s.y;
        us[0] = uv.xMin(), us[1] = uv.xMax();
        vs[0] = uv.yMin(), vs[1] = uv.yMax();
    }
    const std::size_t n = cells + 1;
    const float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < n; ++i) {
            m.vertices.push_back({xs[i] * fx, ys[j] * fy, 0});
            m.uvs.push_back({us[i], vs[j]});
        }
    m.colors.assign(m.vertices.size(), color);
    // One mirror turns clockwise into counter-clockwise; swap the middle corners back.
    const bool mirrored = flipX != flipY;
    for (std::size_t j = 0; j < cells; ++j)
        for (std::size_t i = 0; i < cells; ++i) {
            // Vertices were pushed row by row, so the one above is n further on: with n 4, cell i
            // 1, j 1 has corners 5, 6, 9 and 10.
            auto bl = static_cast<std::uint32_t>(j * n + i), br = bl + 1;
            auto tl = static_cast<std::uint32_t>(bl + n), tr = tl + 1;
            if (!mirrored)
                m.triangles.insert(m.triangles.end(), {bl, tl, tr, bl, tr, br});
            else
                m.triangles.insert(m.triangles.end(), {bl, tr, tl, bl, br, tr});
        }
    return m;
}

}  // namespace engine
