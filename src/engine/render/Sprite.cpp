/*
 * Builds sprites from a texture area and derives their world size, texture coordinates and local
 * bounds. Create repairs bad input and logs it rather than failing, so it returns a sprite in
 * every case. The other methods compute from the public fields on each call and keep nothing
 * cached, so later changes to rect, pivot or density take effect at once.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

Sprite Sprite::Create(std::shared_ptr<Texture> texture, std::optional<Rect> area, Vector2 pivot, float pixelsPerUnit,
                      Vector4 border) {
    Sprite s;
    s.texture = std::move(texture);
    s.name = s.texture ? s.texture->name : std::string("sprite");
    s.pivot = pivot;
    if (s.texture) {
        const auto tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
        Rect r = area.value_or(Rect{0, 0, tw, th});
        // Both edges are clamped separately: on a texture 64 wide, x 50 with width 20 becomes x 50
        // with width 14. A negative width ends up as 0.
        float x0 = std::clamp(r.xMin(), 0.0f, tw), x1 = std::clamp(r.xMax(), 0.0f, tw);
        float y0 = std::clamp(r.yMin(), 0.0f, th), y1 = std::clamp(r.yMax(), 0.0f, th);
        Rect clamped{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        if (!(clamped == r))
            Log::Error("sprite \"" + s.name + "\": rect (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " +
                       std::to_string(r.width) + ", " + std::to_string(r.height) + ") reaches outside the " +
                       std::to_string(s.texture->width()) + "x" + std::to_string(s.texture->height()) +
                       " texture; clamped to it");
        s.rect = clamped;
    } else {
        s.rect = area.value_or(Rect{0, 0, 100, 100});
        if (!(s.rect.width >= 0) || !(s.rect.height >= 0)) {
            Log::Error("sprite \"" + s.name + "\": negative rect size; using its absolute value");
            s.rect.width = std::fabs(s.rect.width);
            s.rect.height = std::fabs(s.rect.height);
        }
    }
    // Written as a negated comparison so that NaN is caught too; the second test catches infinity.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
        Log::Error("sprite \"" + s.name + "\": pixelsPerUnit " + std::to_string(pixelsPerUnit) +
                   " must be positive; using 100");
        pixelsPerUnit = 100;
    }
    s.pixelsPerUnit = pixelsPerUnit;
    Vector4 b{std::max(0.0f, border.x), std::max(0.0f, border.y), std::max(0.0f, border.z), std::max(0.0f, border.w)};
    // Opposite borders may not overlap: scale a pair down to the rect when they would.
    auto fit = [](float& lo, float& hi, float extent) {
        // Borders 30 and 50 on an extent of 40 give k = 0.5 and become 15 and 25, which keeps
        // their ratio. An extent of 0 turns both into 0.
        if (lo + hi > extent && lo + hi > 0) {
            float k = extent / (lo + hi);
            lo *= k;
            hi *= k;
        }
    };
    // x and z are the pair across the width, y and w the pair across the height.
    fit(b.x, b.z, s.rect.width);
    fit(b.y, b.w, s.rect.height);
    if (!(b == border))
        Log::Error("sprite \"" + s.name + "\": borders must be non-negative and fit the rect; adjusted");
    s.border = b;
    return s;
}

Vector2 Sprite::size() const {
    // A hand-built sprite may skip Create's checks; never divide by a non-positive density.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return {rect.width / ppu, rect.height / ppu};
}

// For a 64x32 texture, the rect (16, 8, 32, 16) gives (0.25, 0.25, 0.5, 0.5). Without a usable
// texture the full unit square is returned, which also avoids dividing by zero.
Rect Sprite::uvRect() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    const auto tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    return {rect.x / tw, rect.y / th, rect.width / tw, rect.height / th};
}

// The pivot is a fraction of the size and lies at the local origin: size (1, 0.5) with pivot (0.5,
// 0.5) gives the corner (-0.5, -0.25).
Rect Sprite::localBounds() const {
    Vector2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

}  // namespace engine
