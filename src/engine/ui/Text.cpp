/*
 * Turns a label's string into positioned lines of styled text and caches the result. The string is
 * first split into runs, then decoded into glyphs with advances, grouped into line ranges, and
 * finally shrunk, cut, truncated and aligned inside a rect. LayoutInto does this work for drawing
 * and measuring alike, using scratch lists kept in the Text, so one Text must not be laid out from
 * two threads at once. Settings are plain public fields without change notification, so the cached
 * getters compare a key of all layout inputs on each call.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

namespace engine {
namespace {

using Glyph = detail::LaidGlyph;
using detail::LineRange;

// The code point is for measuring and the UTF-8 string for appending to a line; both must denote
// the same character or the measured width will not match the text.
constexpr char32_t kEllipsis = 0x2026;
constexpr const char* kEllipsisUtf8 = "\u2026";

// The line feed is left out on purpose: BreakLines treats it as a forced break, not as trimmable
// space.
bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// Only the width ignores trailing spaces; the glyphs stay in the line's range. Leading and inner
// spaces still count.
float TrimmedWidth(const std::vector<Glyph>& g, std::size_t begin, std::size_t end) {
    while (end > begin && IsSpace(g[end - 1].cp)) --end;
    float w = 0;
    for (std::size_t i = begin; i < end; ++i) w += g[i].advance;
    return w;
}

// Closing punctuation never starts a line and opening punctuation never ends one: a break next
// to them moves the neighbouring character along.
bool NoLineStart(char32_t cp) {
    static constexpr std::u32string_view kClosing =
        U",.;:!?)]}%\u3001\u3002\uFF0C\uFF0E\uFF1B\uFF1A\uFF01\uFF1F\uFF09\uFF3D\uFF5D\u201D\u2019"
        U"\u300B\u3009\u300D\u300F\u3011\u3015\u3017\u2026\u2014\u00B7\u30FB\uFF5E";
    return kClosing.find(cp) != std::u32string_view::npos;
}

bool NoLineEnd(char32_t cp) {
    static constexpr std::u32string_view kOpening =
        U"([{\uFF08\uFF3B\uFF5B\u201C\u2018\u300A\u3008\u300C\u300E\u3010\u3014\u3016";
    return kOpening.find(cp) != std::u32string_view::npos;
}

/// Whether a line may break between glyphs i - 1 and i: after a space, or next to a wide
/// character, unless punctuation holds the two together.
bool BreakAllowedBefore(const std::vector<Glyph>& g, std::size_t i) {
    // Needs i >= 1; BreakLines ensures this by testing i > start first.
    char32_t prev = g[i - 1].cp;
    char32_t cp = g[i].cp;
    // Two narrow characters with no space between them never separate here, which keeps Latin
    // words whole.
    if (!IsSpace(prev) && !utf8::IsWide(prev) && !utf8::IsWide(cp)) return false;
    if (IsSpace(prev)) return true;
    return !NoLineStart(cp) && !NoLineEnd(prev);
}

// Greedy: glyphs are added until one does not fit, then the line ends at the latest allowed break.
// With advances of 10 and maxWidth 40, "ab cd" overflows at 'd' (40 + 10); breakAt is 3, so the
// first line is glyphs 0 to 2 with trimmed width 20, and 'c' is carried to the second line.
void BreakLines(const std::vector<Glyph>& g, bool wrap, float maxWidth, std::vector<LineRange>& lines) {
    lines.clear();
    std::size_t start = 0;
    std::size_t breakAt = 0;  // a break is allowed before this glyph (0: none on this line)
    float width = 0;
    for (std::size_t i = 0; i < g.size(); ++i) {
        char32_t cp = g[i].cp;
        if (cp == '\n') {
            lines.push_back({start, i, TrimmedWidth(g, start, i)});
            start = i + 1;
            breakAt = 0;
            width = 0;
            continue;
        }
        if (i > start && BreakAllowedBefore(g, i)) breakAt = i;
        // A space never triggers the wrap; it hangs past the edge and is trimmed from the width.
        // Requiring i > start gives each line at least one glyph, so a glyph wider than maxWidth
        // cannot cause endless empty lines.
        if (wrap && i > start && !IsSpace(cp) && width + g[i].advance > maxWidth) {
            std::size_t end = breakAt > start ? breakAt : i;
            lines.push_back({start, end, TrimmedWidth(g, start, end)});
            start = end;
            breakAt = 0;
            width = 0;
            // The glyphs between the break and i now belong to the new line, so their advances are
            // counted again. None of them offers a break, because breakAt was the latest one.
            for (std::size_t k = start; k < i; ++k) width += g[k].advance;
        }
        width += g[i].advance;
    }
    // Runs even when nothing is left, so text ending in a line feed gets an empty last line.
    lines.push_back({start, g.size(), TrimmedWidth(g, start, g.size())});
}

/// Sets `out` to `n` runs, keeping the memory of the runs it already holds.
TextRun& RunAt(std::vector<TextRun>& out, std::size_t n) {
    // Only grows the list; RunsOf and Text::runs() trim leftovers themselves. The returned
    // reference holds until the list next grows.
    if (out.size() <= n) out.resize(n + 1);
    return out[n];
}

/// The runs of glyphs [begin, end) into `out` (its runs' memory reused).
void RunsOf(const std::vector<Glyph>& g, const std::vector<TextRun>& source, std::size_t begin, std::size_t end,
            std::vector<TextRun>& out) {
    std::size_t n = 0;
    std::size_t i = begin;
    while (i < end) {
        std::size_t r = g[i].run;
        std::size_t j = i;
        while (j < end && g[j].run == r) ++j;
        const TextRun& src = source[r];
        TextRun& run = RunAt(out, n++);
        // Glyph offsets are bytes, so multi-byte characters are copied whole. If a glyph spans
        // bytes 1 to 3 and the next 3 to 4, the copy starts at 1 and takes 3 bytes.
        run.text.assign(src.text, g[i].begin, g[j - 1].end - g[i].begin);
        run.bold = src.bold;
        run.color = src.color;
        i = j;
    }
    out.resize(n);
}

}  // namespace

float ApproximateFontMetrics::Advance(char32_t cp, float fontSize, bool bold) const {
    float em = utf8::IsWide(cp) ? 1.0f : (cp == ' ' ? 0.3f : 0.55f);
    if (cp == '\n') em = 0;
    return fontSize * em * (bold ? 1.1f : 1.0f);
}

const ApproximateFontMetrics& ApproximateFontMetrics::Instance() {
    static const ApproximateFontMetrics instance;
    return instance;
}

namespace {
// A function-local static is built on first use, so the slot is ready even if called during
// another file's static initialisation.
std::shared_ptr<const FontMetrics>& DefaultMetricsSlot() {
    static std::shared_ptr<const FontMetrics> slot;
    return slot;
}
}  // namespace

void SetDefaultFontMetrics(std::shared_ptr<const FontMetrics> metrics) { DefaultMetricsSlot() = std::move(metrics); }

const FontMetrics& DefaultFontMetrics() {
    const auto& slot = DefaultMetricsSlot();
    return slot ? *slot : ApproximateFontMetrics::Instance();
}

void Text::SetText(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    // LayoutKey holds this number instead of the string, so a bump makes the layout, width and
    // height caches stale together.
    ++revision_;
    runsValid_ = false;
}

const std::vector<TextRun>& Text::runs() const {
    // richText and bold can be changed directly, so the values used for the last build are
    // compared as well as the flag that SetText clears.
    if (!runsValid_ || runsRich_ != richText || runsBold_ != bold) {
        if (richText && text_.find('<') != std::string::npos) {
            runs_ = ParseRichText(text_);
        } else if (text_.empty()) {
            runs_.clear();
        } else {
            // Text without tags is one plain run (kept, so a changing score reuses its memory).
            TextRun& run = RunAt(runs_, 0);
            run.text.assign(text_);
            // The reused run may still carry bold or a colour from earlier rich text.
            run.bold = false;
            run.color.reset();
            runs_.resize(1);
        }
        if (bold)
            for (TextRun& r : runs_) r.bold = true;
        runsValid_ = true;
        runsRich_ = richText;
        runsBold_ = bold;
    }
    return runs_;
}

std::string Text::displayedText() const {
    std::string out;
    for (const TextRun& r : runs()) out += r.text;
    return out;
}

// Any further setting that LayoutInto reads must be added here, or cached layouts will not notice
// it changing. Metrics are compared by address, with the default resolved first, so installing
// another default object also refreshes labels that use it.
Text::LayoutKey Text::KeyFor(Rect rect) const {
    return {revision_, rect,       fontSize,           minFontSize,        bold,
            richText,  alignment,  lineSpacing,        horizontalOverflow,
            verticalOverflow, metrics ? metrics.get() : &DefaultFontMetrics()};
}

const TextLayout& Text::Layout() const {
    Rect r = rectTransform().rect();
    LayoutKey key = KeyFor(r);
    if (layoutKey_ != key) {
        LayoutInto(r, layout_);
        layoutKey_ = key;
    }
    return layout_;
}

TextLayout Text::LayoutInRect(Rect rect) const {
    TextLayout out;
    LayoutInto(rect, out);
    return out;
}

void Text::LayoutInto(Rect rect, TextLayout& out) const {
    const FontMetrics& m = metrics ? *metrics : DefaultFontMetrics();
    const float full = static_cast<float>(std::max(fontSize, 1));
    float size = full;
    const std::vector<TextRun>& source = runs();

    std::vector<Glyph>& glyphs = glyphs_;
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    std::vector<LineRange>& ranges = ranges_;
    auto widest = [&] {
        float w = 0;
        for (const LineRange& lr : ranges) w = std::max(w, lr.width);
        return w;
    };
    // Measures and breaks the whole text again at one size, replacing both scratch lists. Advances
    // are requested anew because metrics need not scale linearly.
    auto shape = [&](float at) {
        glyphs.clear();
        for (std::size_t r = 0; r < source.size(); ++r) {
            const std::string& t = source[r].text;
            for (std::size_t pos = 0; pos < t.size();) {
                std::size_t begin = pos;
                char32_t cp = utf8::Next(t, pos);
                glyphs.push_back({cp, r, begin, pos, cp == '\n' ? 0.0f : m.Advance(cp, at, source[r].bold)});
            }
        }
        BreakLines(glyphs, wrap, rect.width, ranges);
        // BreakLines reports one empty line for no glyphs; dropping it gives an empty text zero
        // height.
        if (glyphs.empty()) ranges.clear();
    };
    shape(size);

    // Shrinking to fit: widths grow with the size, so start from the proportional guess and
    // step down while the widest line is still too wide.
    const float smallest = std::min(full, static_cast<float>(std::max(minFontSize, 1)));
    if (!wrap && minFontSize > 0 && widest() > rect.width && rect.width > 0) {
        // With a widest line of 300 at size 24 and a rect 200 wide, the first guess is 16. Capping
        // smallest at full keeps the clamp bounds ordered when minFontSize exceeds fontSize.
        size = std::clamp(std::floor(full * rect.width / widest()), smallest, full);
        shape(size);
        while (size > smallest && widest() > rect.width + 1e-3f) shape(size = std::max(smallest, size - 1));
    }

    // Lines still too wide are cut before the glyph that does not fit beside the ellipsis.
    out.cut = false;
    float ellipsis = 0;
    std::vector<std::size_t>& cuts = cuts_;  // the lines that end with the ellipsis
    cuts.clear();
    if (horizontalOverflow == HorizontalWrapMode::Ellipsis) {
        ellipsis = m.Advance(kEllipsis, size, !source.empty() && source.back().bold);
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            LineRange& lr = ranges[i];
            if (lr.width <= rect.width + 1e-3f) continue;
            // With advances of 10, an ellipsis of 10 and a rect 50 wide, four glyphs stay and the
            // width becomes 50. Spaces before the ellipsis are then removed along with their
            // advance.
            std::size_t end = lr.begin;
            float w = 0;
            while (end < lr.end && w + glyphs[end].advance + ellipsis <= rect.width + 1e-3f) w += glyphs[end++].advance;
            while (end > lr.begin && IsSpace(glyphs[end - 1].cp)) w -= glyphs[--end].advance;
            lr.end = end;
            lr.width = w + ellipsis;
            cuts.push_back(i);
            out.cut = true;
        }
    }
    out.fontSize = size;

    float lineHeight = m.LineHeight(size);
    float step = lineHeight * std::max(lineSpacing, 0.0f);
    out.width = 0;
    out.truncated = false;
    std::size_t kept = ranges.size();
    if (verticalOverflow == VerticalWrapMode::Truncate) {
        kept = 0;
        // A line is kept when its box lies entirely inside the rect (a little slack for rounding).
        while (kept < ranges.size() && static_cast<float>(kept) * step + lineHeight <= rect.height + 1e-3f) ++kept;
        out.truncated = kept < ranges.size();
    }
    // kept is unsigned, so zero must be handled before subtracting 1.
    out.height = kept == 0 ? 0 : static_cast<float>(kept - 1) * step + lineHeight;

    // Depends on the declaration order of TextAnchor: MiddleRight is 5, giving column 2 and row 1.
    int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
    float top = rect.yMax();
    // The y axis points up. For yMax 50, a rect height of 100 and a text height of 40, top is 20
    // and the text ends at -20.
    if (row == 1) top = rect.yMax() - (rect.height - out.height) / 2;
    if (row == 2) top = rect.yMin() + out.height;

    out.lines.resize(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        const LineRange& lr = ranges[i];
        TextLine& line = out.lines[i];
        RunsOf(glyphs, source, lr.begin, lr.end, line.runs);
        // Lines are only dropped from the end, so the indices in cuts still match those in
        // out.lines.
        if (std::find(cuts.begin(), cuts.end(), i) != cuts.end()) {
            // When not even one glyph fits beside the ellipsis, the line has no run to append to,
            // so one is created.
            if (line.runs.empty()) {
                TextRun& run = RunAt(line.runs, 0);
                run = {};
                run.bold = !source.empty() && source.back().bold;
            }
            line.runs.back().text += kEllipsisUtf8;
        }
        line.width = lr.width;
        line.height = lineHeight;
        float x = rect.xMin();
        if (column == 1) x += (rect.width - lr.width) / 2;
        if (column == 2) x += rect.width - lr.width;
        line.topLeft = {x, top - static_cast<float>(i) * step};
        out.width = std::max(out.width, lr.width);
    }
}

float Text::preferredWidth() const {
    constexpr float huge = std::numeric_limits<float>::max();
    // An enormous rect prevents wrapping, shrinking and cutting, leaving only explicit line feeds
    // to break lines. The key therefore does not depend on the label's real rect.
    Rect r{0, 0, huge, huge};
    LayoutKey key = KeyFor(r);
    if (widthKey_ != key) {
        // Measuring into measured_ leaves the layout returned by Layout() untouched.
        // preferredHeight() overwrites the same buffer, so the width is saved separately.
        LayoutInto(r, measured_);
        preferredWidth_ = measured_.width;
        widthKey_ = key;
    }
    return preferredWidth_;
}

float Text::preferredHeight() const {
    Rect r = rectTransform().rect();
    // Only the height is unbounded, so no line is truncated while wrapping and shrinking still
    // follow the real width.
    r.height = std::numeric_limits<float>::max();
    LayoutKey key = KeyFor(r);
    if (heightKey_ != key) {
        LayoutInto(r, measured_);
        preferredHeight_ = measured_.height;
        heightKey_ = key;
    }
    return preferredHeight_;
}

}  // namespace engine
