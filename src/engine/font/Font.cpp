/*
 * Opens each face twice: one pair stays at the reference size for measuring, the other is resized
 * for drawing, so rasterising can't disturb layout. Advance, LineHeight and Ascent scale reference
 * values linearly, and advances are cached per code point and weight. Rasterize renders through
 * SDL_ttf, finds the inked rectangle and copies its alpha into a tightly packed bitmap. A
 * process-wide count ties SDL_ttf's lifetime to the living fonts.
 */
#include "engine/font/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/ui/Utf8.h"

namespace engine {
namespace {

/// TTF_Init / TTF_Quit for as long as any font lives.
struct TtfLibrary {
    static bool Acquire(std::string& error) {
        if (count()++ > 0) return true;
        if (TTF_Init() != 0) {
            // Undoes the increment, so the next Acquire tries TTF_Init again instead of taking the
            // library as started.
            --count();
            error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
            return false;
        }
        return true;
    }
    // Must be paired with a successful Acquire, and called after the font's faces are closed,
    // since the last one shuts SDL_ttf down.
    static void Release() {
        if (--count() == 0) TTF_Quit();
    }
    static int& count() {
        static int n = 0;
        return n;
    }
};

TTF_Font* OpenFace(const FontFile& f, int size, bool synthBold, std::string& error) {
    TTF_Font* font = TTF_OpenFontIndex(f.path.c_str(), size, f.faceIndex);
    if (!font) {
        error = "cannot open font \"" + f.path + "\" (face " + std::to_string(f.faceIndex) + "): " + TTF_GetError();
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (synthBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    return font;
}

}  // namespace

Result<std::shared_ptr<Font>> Font::Open(const FontFiles& files) {
    if (!files.regular) return Error{"no font file was given"};
    std::string error;
    if (!TtfLibrary::Acquire(error)) return Error{error};
    // Created only after Acquire succeeded, because the destructor releases the library on every
    // path out, including failures below.
    std::shared_ptr<Font> font(new Font());
    font->files_ = files;
    const FontFile& boldFile = files.bold ? *files.bold : *files.regular;
    const bool synth = !files.bold;
    font->metricsRegular_ = OpenFace(*files.regular, kReferenceSize, false, error);
    // Each face is opened only if the one before it was, so the error text stays that of the first
    // failure and checking the last pointer covers all four.
    if (font->metricsRegular_) font->metricsBold_ = OpenFace(boldFile, kReferenceSize, synth, error);
    if (font->metricsBold_) font->rasterRegular_ = OpenFace(*files.regular, kReferenceSize, false, error);
    if (font->rasterRegular_) font->rasterBold_ = OpenFace(boldFile, kReferenceSize, synth, error);
    if (!font->rasterBold_) return Error{error};  // the destructor closes what was opened
    font->rasterRegularSize_ = font->rasterBoldSize_ = kReferenceSize;
    font->lineSkip_ = static_cast<float>(TTF_FontLineSkip(font->metricsRegular_));
    font->ascent_ = static_cast<float>(TTF_FontAscent(font->metricsRegular_));
    return font;
}

Result<std::shared_ptr<Font>> Font::OpenDefault() {
    FontFiles files = FindDefaultFontFiles();
    if (!files.regular) return Error{"no font is installed (install fonts-noto-cjk)"};
    return Open(files);
}

Font::~Font() {
    for (TTF_Font* f : {metricsRegular_, metricsBold_, rasterRegular_, rasterBold_})
        if (f) TTF_CloseFont(f);
    TtfLibrary::Release();  // every Font was made after a successful Acquire
}

float Font::Advance(char32_t cp, float fontSize, bool bold) const {
    if (cp == '\n') return 0;
    // The lowest bit holds the weight: 'A' (65) is key 130 regular and 131 bold. Font size is left
    // out because the cached value is at the reference size.
    std::uint64_t key = (static_cast<std::uint64_t>(cp) << 1) | (bold ? 1u : 0u);
    auto it = advances_.find(key);
    float advance;
    if (it != advances_.end()) {
        advance = it->second;
    } else {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        TTF_Font* face = bold ? metricsBold_ : metricsRegular_;
        if (cp == '\t') {
            TTF_GlyphMetrics32(face, ' ', &minx, &maxx, &miny, &maxy, &adv);
            // A tab is as wide as four spaces.
            adv *= 4;
        } else if (TTF_GlyphMetrics32(face, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0) {
            // When metrics fail, the width is estimated: 64 for a wide character, and 35 (35.2
            // truncated) for others. At font size 32 a wide one then advances 32 units.
            adv = static_cast<int>(kReferenceSize * (utf8::IsWide(cp) ? 1.0f : 0.55f));
        }
        advance = static_cast<float>(adv);
        advances_.emplace(key, advance);
    }
    return advance * fontSize / kReferenceSize;
}

float Font::LineHeight(float fontSize) const { return lineSkip_ * fontSize / kReferenceSize; }

float Font::Ascent(float fontSize) const { return ascent_ * fontSize / kReferenceSize; }

bool Font::HasGlyph(char32_t cp) const { return TTF_GlyphIsProvided32(metricsRegular_, static_cast<Uint32>(cp)) != 0; }

TTF_Font* Font::FaceAt(bool bold, int pixelSize) {
    TTF_Font* face = bold ? rasterBold_ : rasterRegular_;
    int& current = bold ? rasterBoldSize_ : rasterRegularSize_;
    // The size is recorded only on success, so a failed resize is tried again next time and the
    // face keeps its former size.
    if (current != pixelSize && TTF_SetFontSize(face, pixelSize) == 0) current = pixelSize;
    return face;
}

GlyphBitmap Font::Rasterize(char32_t cp, int pixelSize, bool bold) {
    GlyphBitmap out;
    pixelSize = std::clamp(pixelSize, 1, 512);
    TTF_Font* face = FaceAt(bold, pixelSize);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(face, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0) return out;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(face, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    if (!s) return out;
    // The surface is one line tall with the baseline `ascent` rows below its top, and starts
    // at the pen (or at the ink, for glyphs that reach left of the pen).
    const int ascent = TTF_FontAscent(face);
    // With minx = -3 the surface starts 3 pixels left of the pen, so column 0 maps to -3; with
    // minx = 2 it starts at the pen.
    const int originX = std::min(0, minx);
    SDL_LockSurface(s);
    const auto* pixels = static_cast<const std::uint8_t*>(s->pixels);
    auto alpha = [&](int x, int y) {
        std::uint32_t px;
        // Blended surfaces have 4 bytes per pixel. Rows are stepped by pitch, as they may be
        // padded, and memcpy avoids an unaligned or wrongly typed read.
        std::memcpy(&px, pixels + y * s->pitch + x * 4, 4);
        return static_cast<std::uint8_t>((px & s->format->Amask) >> s->format->Ashift);
    };
    // The box starts inverted, so a glyph without ink leaves x1 below x0 and the bitmap stays
    // empty.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alpha(x, y) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 >= x0) {
        out.width = x1 - x0 + 1;
        out.height = y1 - y0 + 1;
        out.left = originX + x0;
        // With an ascent of 50 and first ink in row 10, the bitmap's top lies 40 pixels above the
        // baseline.
        out.top = ascent - y0;
        out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.coverage[static_cast<std::size_t>(y * out.width + x)] = alpha(x0 + x, y0 + y);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace engine
