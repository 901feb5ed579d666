#pragma once
// A UI label: a UTF-8 string, optionally with rich-text tags (see RichText.h), laid out in its
// RectTransform with a font size, alignment, line spacing and overflow rules.
//
// Layout (Layout()) needs only glyph advances, which come from a FontMetrics: the program
// installs one built from the real font (SetDefaultFontMetrics), headless as well as with a
// window, so wrapping and truncation behave the same in both; without it
// ApproximateFontMetrics gives stable widths (wide CJK characters one em, others about half).
//
// Wrapping: lines break at explicit '\n', and with HorizontalWrapMode::Wrap also where the
// next character would pass the rect's width, at the last break opportunity of the line:
// after a space, or before or after a wide (CJK) character. A line without any opportunity
// breaks before the character that does not fit; every line holds at least one character.
// Spaces at the end of a wrapped line do not count toward its width.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/render/Rect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode {
    Wrap,
    Overflow,
    Ellipsis,  ///< no wrapping; a line wider than the rect is cut and ends with "…"
};
enum class VerticalWrapMode {
    Truncate,  ///< lines that do not fit the rect's height entirely are dropped
    Overflow,  ///< every line is kept, reaching past the rect
};

/// Glyph measurements of a font, in canvas units for a given font size.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    [[nodiscard]] virtual float Advance(char32_t codePoint, float fontSize, bool bold) const = 0;
    /// Distance between baselines at line spacing 1.
    [[nodiscard]] virtual float LineHeight(float fontSize) const = 0;
};

/// Font-independent estimate: wide characters 1 em, spaces 0.3 em, others 0.55 em (bold 10%
/// wider), lines 1.2 em.
class ApproximateFontMetrics final : public FontMetrics {
public:
    [[nodiscard]] float Advance(char32_t codePoint, float fontSize, bool bold) const override;
    [[nodiscard]] float LineHeight(float fontSize) const override { return fontSize * 1.2f; }
    static const ApproximateFontMetrics& Instance();
};

/// The metrics used by every Text without its own: the real font's once the program has
/// loaded it, else ApproximateFontMetrics. nullptr goes back to the estimate.
void SetDefaultFontMetrics(std::shared_ptr<const FontMetrics> metrics);
[[nodiscard]] const FontMetrics& DefaultFontMetrics();

/// One laid-out line.
struct TextLine {
    std::vector<TextRun> runs;  ///< the line's text with its styles
    Vector2 topLeft;           ///< upper-left corner of the line box, local space of the Text
    float width = 0;           ///< without trailing spaces
    float height = 0;          ///< line box height (the font's line height)
};

namespace detail {
/// One glyph of a text being laid out, and one line's range of them.
struct LaidGlyph {
    char32_t cp;
    std::size_t run;
    std::size_t begin, end;  // bytes within the run's text
    float advance;
};
struct LineRange {
    std::size_t begin, end;  // glyph indices, end exclusive; the '\n' is excluded
    float width;
};
}  // namespace detail

struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0;        ///< widest line
    float height = 0;       ///< from the top of the first line to the bottom of the last
    bool truncated = false;  ///< some lines were dropped by VerticalWrapMode::Truncate
    float fontSize = 0;     ///< the size the lines were laid out at (see Text::minFontSize)
    bool cut = false;       ///< some line was shortened by HorizontalWrapMode::Ellipsis
};

class Text : public Graphic {
public:
    /// Font the drawing code should use (its name); empty for the default font.
    std::string font;
    /// Canvas units; values below 1 count as 1.
    int fontSize = 24;
    /// Without wrapping: when above 0, a text wider than its rect is laid out at the largest
    /// size from fontSize down to this one at which it fits (at least this size).
    int minFontSize = 0;
    /// Whole text bold (rich-text <b> adds to it).
    bool bold = false;
    /// Parse rich-text tags; when false the text is shown exactly as set.
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Multiplies the distance between lines (negative values count as 0).
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    /// Glyph measurements; none uses DefaultFontMetrics().
    std::shared_ptr<const FontMetrics> metrics;

    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string value);

    /// The text split into styled runs (one plain run without rich text), cached per string.
    [[nodiscard]] const std::vector<TextRun>& runs() const;
    /// The text as shown, tags removed.
    [[nodiscard]] std::string displayedText() const;

    /// Lays the text out in the current rect (see the header comment). The result is cached
    /// until the text, a setting or the rect changes; the reference is valid until the next
    /// call.
    [[nodiscard]] const TextLayout& Layout() const;
    /// Lays the text out in the given local rect (for measuring; not cached).
    [[nodiscard]] TextLayout LayoutInRect(Rect rect) const;
    /// Width of the widest line without wrapping (cached like Layout()).
    [[nodiscard]] float preferredWidth() const;
    /// Height of all lines, wrapped to the current rect's width (cached like Layout()).
    [[nodiscard]] float preferredHeight() const;

private:
    // Everything a layout depends on besides the runs (which follow text_ and its revision).
    struct LayoutKey {
        std::uint64_t revision;
        Rect rect;
        int fontSize, minFontSize;
        bool bold, richText;
        TextAnchor alignment;
        float lineSpacing;
        HorizontalWrapMode horizontal;
        VerticalWrapMode vertical;
        const FontMetrics* metrics;
        bool operator==(const LayoutKey&) const = default;
    };
    [[nodiscard]] LayoutKey KeyFor(Rect rect) const;
    /// Lays out into `out`, reusing its memory (and that of the scratch lists below), so a
    /// text that changes every frame (a score) is laid out again without allocating.
    void LayoutInto(Rect rect, TextLayout& out) const;

    std::string text_;
    std::uint64_t revision_ = 0;
    mutable std::vector<TextRun> runs_;
    mutable bool runsValid_ = false;
    mutable bool runsRich_ = true;
    mutable bool runsBold_ = false;
    mutable std::optional<LayoutKey> layoutKey_, widthKey_, heightKey_;
    mutable TextLayout layout_, measured_;
    mutable std::vector<detail::LaidGlyph> glyphs_;
    mutable std::vector<detail::LineRange> ranges_;
    mutable std::vector<std::size_t> cuts_;
    mutable float preferredWidth_ = 0, preferredHeight_ = 0;
};

}  // namespace engine
