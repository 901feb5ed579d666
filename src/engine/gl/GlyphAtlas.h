#pragma once
// Glyphs rasterised by the UI font at the pixel sizes text is drawn at, packed in rows into
// single-channel 1024 x 1024 pages. A page samples as white with the glyph coverage in alpha,
// so any UI shader draws text; the first page also holds a solid block (whiteUv), so plain
// colour rectangles share draw calls with the text around them. A full set of pages (kMaxPages) is emptied and filled
// again, so a long run that shows ever new text keeps a bounded amount of GPU memory.
// Emptied pages stay valid until EndFrame, so glyphs batched earlier in the frame still draw.

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/render/Rect.h"

namespace engine {

class Font;

struct AtlasGlyph {
    GLuint texture = 0;  ///< 0: a blank glyph (space), nothing to draw
    Rect uv;             ///< top edge at uv.y (rows are stored top first)
    int width = 0, height = 0, left = 0, top = 0;  ///< pixels, as GlyphBitmap
};

class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 8;

    explicit GlyphAtlas(std::shared_ptr<Font> font);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The glyph at a pixel size, rasterised and uploaded on first use. `generation()` grows
    /// when the pages were emptied (references from earlier calls then dangle).
    const AtlasGlyph& Get(char32_t codePoint, int pixelSize, bool bold);
    [[nodiscard]] std::uint64_t generation() const { return generation_; }
    [[nodiscard]] Font& font() { return *font_; }
    [[nodiscard]] int pageCount() const { return static_cast<int>(pages_.size()); }
    /// The first page and a texture coordinate inside its solid block (made on first use).
    GLuint whiteTexture();
    [[nodiscard]] Vector2 whiteUv() const { return {1.5f / kPageSize, 1.5f / kPageSize}; }
    /// Deletes the pages emptied during the frame; their glyphs may still be batched until the
    /// frame's last draw, so the device calls this after it.
    void EndFrame();

private:
    struct Page {
        GLuint texture = 0;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
    };
    void Reset();
    bool Place(int w, int h, Page*& page, int& x, int& y);
    void AddPage();

    std::shared_ptr<Font> font_;
    std::vector<Page> pages_;
    std::vector<GLuint> retired_;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
