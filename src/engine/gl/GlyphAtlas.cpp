/*
 * Rasterises each glyph the first time it is asked for, copies its coverage into a shared page
 * texture and remembers where it went. Get looks in the cache first and otherwise asks Place for
 * room, which fills the newest page row by row and adds pages up to the limit. When that fails,
 * Reset forgets all glyphs and retires the page textures, and these live on until EndFrame deletes
 * them.
 */
#include "engine/gl/GlyphAtlas.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/font/Font.h"

namespace engine {
namespace {

constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding into the neighbours

// Bit 0 holds bold, bits 1 to 15 the size and the code point starts at bit 16, so the parts cannot
// overlap: 'A' (65) at 20 pixels in bold gives 65 * 65536 + 40 + 1 = 4259881.
std::uint64_t Key(char32_t cp, int size, bool bold) {
    return (static_cast<std::uint64_t>(cp) << 16) | (static_cast<std::uint64_t>(size & 0x7fff) << 1) | (bold ? 1 : 0);
}

}  // namespace

GlyphAtlas::GlyphAtlas(std::shared_ptr<Font> font) : font_(std::move(font)) {}

// Deletes GL textures, so the context must still be current here.
GlyphAtlas::~GlyphAtlas() {
    EndFrame();
    for (Page& p : pages_) glDeleteTextures(1, &p.texture);
}

void GlyphAtlas::EndFrame() {
    if (!retired_.empty()) glDeleteTextures(static_cast<GLsizei>(retired_.size()), retired_.data());
    retired_.clear();
}

void GlyphAtlas::Reset() {
    for (Page& p : pages_) retired_.push_back(p.texture);
    pages_.clear();
    glyphs_.clear();
    ++generation_;
}

bool GlyphAtlas::Place(int w, int h, Page*& page, int& x, int& y) {
    auto fits = [&](Page& p) {
        // With the cursor at 1000, a glyph 30 wide needs 1000 + 30 + 1 = 1031 > 1024, so it starts
        // a new row below the tallest glyph of this one.
        if (p.cursorX + w + kPadding > kPageSize) {  // next shelf
            p.shelfY += p.shelfHeight + kPadding;
            p.cursorX = 0;
            p.shelfHeight = 0;
        }
        if (p.shelfY + h + kPadding > kPageSize) return false;
        x = p.cursorX;
        y = p.shelfY;
        p.cursorX += w + kPadding;
        p.shelfHeight = std::max(p.shelfHeight, h);
        return true;
    };
    // Only the newest page is tried; gaps left in earlier pages are not revisited.
    if (!pages_.empty() && fits(pages_.back())) {
        page = &pages_.back();
        return true;
    }
    if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
    AddPage();
    page = &pages_.back();
    return fits(*page);
}

void GlyphAtlas::AddPage() {
    Page p;
    glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
    if (pages_.empty()) {
        // The solid block for plain quads, 3 x 3 pixels in the corner.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) pixels[static_cast<std::size_t>(y * kPageSize + x)] = 255;
        // The first glyph starts at x = 4, and the row height of 3 puts the next row at y = 4 or
        // lower, so no glyph overwrites the block.
        p.cursorX = 3 + kPadding;
        p.shelfHeight = 3;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampled as (1, 1, 1, coverage): white glyphs for every UI shader.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    pages_.push_back(p);
}

GLuint GlyphAtlas::whiteTexture() {
    if (pages_.empty()) AddPage();
    return pages_.front().texture;
}

const AtlasGlyph& GlyphAtlas::Get(char32_t cp, int pixelSize, bool bold) {
    std::uint64_t key = Key(cp, pixelSize, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    GlyphBitmap bitmap = font_->Rasterize(cp, pixelSize, bold);
    AtlasGlyph g;
    g.width = bitmap.width;
    g.height = bitmap.height;
    g.left = bitmap.left;
    g.top = bitmap.top;
    if (bitmap.width > 0 && bitmap.height > 0) {
        int w = std::min(bitmap.width, kPageSize), h = std::min(bitmap.height, kPageSize);
        Page* page = nullptr;
        int x = 0, y = 0;
        if (!Place(w, h, page, x, y)) {
            Log::Info("glyph atlas full: emptied and refilled");
            Reset();
            // A glyph too big even for an empty page is cached as blank, so asking again does not
            // empty the pages again.
            if (!Place(w, h, page, x, y)) return glyphs_[key] = AtlasGlyph{};
        }
        glBindTexture(GL_TEXTURE_2D, page->texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The row length is the full bitmap width, since w may have been cut to the page size; it
        // is set back to 0 because it would also affect later uploads.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, bitmap.width);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RED, GL_UNSIGNED_BYTE, bitmap.coverage.data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        g.texture = page->texture;
        constexpr float inv = 1.0f / kPageSize;
        g.uv = {static_cast<float>(x) * inv, static_cast<float>(y) * inv, static_cast<float>(w) * inv,
                static_cast<float>(h) * inv};
    }
    return glyphs_[key] = g;
}

}  // namespace engine
