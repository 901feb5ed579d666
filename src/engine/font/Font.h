#pragma once
// The UI font: a regular and a bold face opened with SDL_ttf. It measures glyphs for text
// layout (FontMetrics, in canvas units for any font size) and rasterises glyphs at a pixel
// size for the glyph atlas. Use from the main thread only.
//
// Measurements come from one reference size and scale linearly with the font size, so a
// layout does not depend on the pixel size the text is finally drawn at.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/font/FontFile.h"
#include "engine/storage/Result.h"
#include "engine/ui/Text.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

/// A glyph's coverage bitmap (one byte per pixel, top row first), cropped to its ink, and
/// where it sits: `left` pixels right of the pen and `top` pixels above the baseline.
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;
    std::vector<std::uint8_t> coverage;
};

class Font final : public FontMetrics {
public:
    /// Opens the faces (a missing bold face means synthetic bold); the error names the file.
    static Result<std::shared_ptr<Font>> Open(const FontFiles& files);
    /// The system's default UI font (FindDefaultFontFiles); the error says what is missing.
    static Result<std::shared_ptr<Font>> OpenDefault();
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    [[nodiscard]] float Advance(char32_t codePoint, float fontSize, bool bold) const override;
    [[nodiscard]] float LineHeight(float fontSize) const override;
    /// Distance from the top of a line box to the baseline, in canvas units.
    [[nodiscard]] float Ascent(float fontSize) const;

    /// True when the regular face has a glyph for the code point.
    [[nodiscard]] bool HasGlyph(char32_t codePoint) const;
    /// The glyph at `pixelSize` (clamped to 1..512); empty bitmap for blank glyphs (spaces).
    [[nodiscard]] GlyphBitmap Rasterize(char32_t codePoint, int pixelSize, bool bold);

    [[nodiscard]] const FontFiles& files() const { return files_; }
    [[nodiscard]] bool syntheticBold() const { return !files_.bold.has_value(); }

private:
    Font() = default;
    TTF_Font* FaceAt(bool bold, int pixelSize);

    static constexpr int kReferenceSize = 64;
    FontFiles files_;
    TTF_Font* metricsRegular_ = nullptr;  // at kReferenceSize
    TTF_Font* metricsBold_ = nullptr;
    TTF_Font* rasterRegular_ = nullptr;   // resized as needed
    TTF_Font* rasterBold_ = nullptr;
    int rasterRegularSize_ = 0, rasterBoldSize_ = 0;
    float lineSkip_ = 0, ascent_ = 0;      // at kReferenceSize
    mutable std::unordered_map<std::uint64_t, float> advances_;
};

}  // namespace engine
