/*
 * Copies the texture areas of many sprites into one shared texture and points the sprites at it.
 * PackSprites filters the sprites, reduces them to distinct pixel areas, tries row layouts at
 * growing widths, copies the pixels with a gutter around each picture and finally rewrites the
 * sprites. The result keeps the input's length and order, and a sprite that cannot be packed keeps
 * its own texture and rectangle.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <tuple>

namespace engine {
namespace {

/// A texture area in whole pixels.
struct Area {
    // The defaulted comparison makes an area usable as a map key; equal rectangles of different
    // textures stay distinct because the pointer takes part.
    const Texture* texture;
    int x, y, width, height;
    auto operator<=>(const Area&) const = default;
};

struct Placed {
    Area area;
    int x = 0, y = 0;  ///< lower-left corner of the picture inside the atlas (gutter excluded)
};

/// Rows of pictures, tallest first, `width` wide; returns the height used.
int PlaceInRows(std::vector<Placed>& items, const std::vector<std::size_t>& tallestFirst, int width) {
    int x = 0, y = 0, rowHeight = 0;
    for (std::size_t i : tallestFirst) {
        Placed& p = items[i];
        const int w = p.area.width + 2 * kAtlasGutter, h = p.area.height + 2 * kAtlasGutter;
        // A cell that does not fit starts a new row: at width 64, a cell of 30 after one of 40
        // would reach 70. The x > 0 test keeps the first cell of a row from opening an empty one.
        if (x > 0 && x + w > width) {
            y += rowHeight;
            x = 0;
            rowHeight = 0;
        }
        p.x = x + kAtlasGutter;
        p.y = y + kAtlasGutter;
        x += w;
        rowHeight = std::max(rowHeight, h);
    }
    return y + rowHeight;
}

// The atlas has a single filter mode and clamps at its edges, so only sprites whose texture
// already behaves that way qualify.
bool Packable(const Sprite& s, FilterMode filter) {
    const Texture* t = s.texture.get();
    return t && t->hasPixels() && t->wrapMode == WrapMode::Clamp && t->filterMode == filter && s.rect.width >= 1 &&
           s.rect.height >= 1;
}

// Needs a sprite that passed Packable, as the texture is dereferenced. The corner is clamped
// before the size, which is then cut to what remains: x 90.4 and width 20 in a texture 100 wide
// give x 90 and width 10.
Area AreaOf(const Sprite& s) {
    const auto whole = [](float v) { return static_cast<int>(std::lround(v)); };
    const Texture& t = *s.texture;
    const int x = std::clamp(whole(s.rect.x), 0, t.width() - 1), y = std::clamp(whole(s.rect.y), 0, t.height() - 1);
    return {&t, x, y, std::clamp(whole(s.rect.width), 1, t.width() - x), std::clamp(whole(s.rect.height), 1, t.height() - y)};
}

}  // namespace

SpriteAtlas PackSprites(std::span<const Sprite> sprites, std::string name, int maxWidth) {
    SpriteAtlas out;
    out.sprites.assign(sprites.begin(), sprites.end());
    const auto first = std::find_if(sprites.begin(), sprites.end(), [](const Sprite& s) { return s.texture != nullptr; });
    if (first == sprites.end()) return out;
    // The first sprite with a texture decides the filter mode, even if it fails the other packing
    // tests.
    const FilterMode filter = first->texture->filterMode;

    // One copy per distinct area.
    std::vector<Placed> items;
    std::map<Area, std::size_t> index;
    std::vector<std::ptrdiff_t> itemOf(sprites.size(), -1);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        if (!Packable(sprites[i], filter)) continue;
        const Area a = AreaOf(sprites[i]);
        // Sprites showing the same area share one item: areas A, B, A give two items and itemOf 0,
        // 1, 0.
        auto [it, added] = index.try_emplace(a, items.size());
        if (added) items.push_back({a});
        itemOf[i] = static_cast<std::ptrdiff_t>(it->second);
    }
    if (items.empty()) return out;

    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indices are sorted instead of the items, since itemOf refers to item positions. Equal
    // heights keep their first-seen order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return items[a].area.height > items[b].area.height; });
    int widest = 0;
    for (const Placed& p : items) widest = std::max(widest, p.area.width + 2 * kAtlasGutter);
    // The narrowest power of two at least as wide as the rows are high, within maxWidth.
    int width = 64, height = 0;
    // Each try overwrites the positions of the one before, so those of the final width stand. A
    // picture wider than maxWidth still fits: with widest 300 and maxWidth 256, the loop settles
    // on 512.
    for (;; width *= 2) {
        if (width < widest) continue;
        height = PlaceInRows(items, order, width);
        if (height <= width || width * 2 > std::max(maxWidth, widest)) break;
    }

    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    for (const Placed& p : items) {
        const Texture& src = *p.area.texture;
        const std::span<const std::uint8_t> from = src.pixels();
        const int g = kAtlasGutter;
        for (int dy = -g; dy < p.area.height + g; ++dy) {
            // Clamping to the area repeats its border pixels into the gutter, so filtering at an
            // edge does not blend in a neighbouring picture. For an area at x 10, 4 wide, dx -1
            // reads column 10 and dx 4 reads column 13.
            const int sy = std::clamp(p.area.y + dy, p.area.y, p.area.y + p.area.height - 1);
            for (int dx = -g; dx < p.area.width + g; ++dx) {
                const int sx = std::clamp(p.area.x + dx, p.area.x, p.area.x + p.area.width - 1);
                const std::size_t s = (static_cast<std::size_t>(sy) * static_cast<std::size_t>(src.width()) +
                                       static_cast<std::size_t>(sx)) * 4;
                const std::size_t d = (static_cast<std::size_t>(p.y + dy) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(p.x + dx)) * 4;
                std::copy_n(from.data() + s, 4, rgba.data() + d);
            }
        }
    }
    out.texture = Texture::FromPixels(std::move(name), width, height, std::move(rgba));
    out.texture->filterMode = filter;
    out.texture->wrapMode = WrapMode::Clamp;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        if (itemOf[i] < 0) continue;
        const Placed& p = items[static_cast<std::size_t>(itemOf[i])];
        Sprite& s = out.sprites[i];
        s.texture = out.texture;
        // The rectangle leaves out the gutter. Pivot, pixel density and borders stay as copied
        // from the input.
        s.rect = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.area.width),
                  static_cast<float>(p.area.height)};
    }
    return out;
}

}  // namespace engine
