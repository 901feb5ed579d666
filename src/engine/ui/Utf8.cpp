/*
 * Splits UTF-8 text into code points and encodes code points back. Next is the only decoder, and
 * the length, prefix and removal helpers all step with it, so they agree on where a code point
 * starts even in broken text.
 */
#include "engine/ui/Utf8.h"

namespace engine::utf8 {

// The lead byte gives the number of continuation bytes, the first payload bits and the smallest
// value that length may encode. Each continuation byte then adds six bits: E2 82 AC goes from 0x2
// to 0x82 to 0x20AC.
char32_t Next(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte on its own, or 0xF8 and above, cannot start a sequence.
        ++pos;
        return Replacement;
    }
    // The sum is the index of the last byte needed: with pos 1, two extra bytes and a size of 3,
    // index 3 is already past the end.
    if (pos + static_cast<std::size_t>(extra) >= text.size()) {  // truncated sequence
        ++pos;
        return Replacement;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + static_cast<std::size_t>(i));
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded
            // afresh: C3 41 gives U+FFFD and then A.
            ++pos;
            return Replacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are not characters.
    if (cp < minimum || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        // C0 80 ends up here with value 0, below its minimum 0x80; the 80 left over then gives a
        // second U+FFFD.
        ++pos;
        return Replacement;
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::size_t Length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n) Next(text, pos);
    return n;
}

std::size_t PrefixBytes(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    // Whole steps only, so the offset never splits a valid sequence; a count of 0 gives 0.
    for (std::size_t n = 0; n < count && pos < text.size(); ++n) Next(text, pos);
    return pos;
}

std::size_t LastCodePointStart(std::string_view text) {
    // Walk forward: scanning back over continuation bytes would mis-split invalid input.
    std::size_t pos = 0, last = 0;
    while (pos < text.size()) {
        last = pos;
        Next(text, pos);
    }
    return last;
}

bool PopBack(std::string& text) {
    if (text.empty()) return false;
    // Removes all bytes of the last code point: 61 C3 A9 shrinks from three bytes to one.
    text.resize(LastCodePointStart(text));
    return true;
}

void Append(std::string& out, char32_t cp) {
    // Replaced before the length is chosen, so such values come out as EF BF BD.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = Replacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsWide(char32_t cp) {
    // Both ends of each range are included.
    return (cp >= 0x1100 && cp <= 0x115F) ||   // hangul jamo
           (cp >= 0x2E80 && cp <= 0x303E) ||   // CJK radicals, punctuation
           (cp >= 0x3041 && cp <= 0x33FF) ||   // kana, CJK symbols
           (cp >= 0x3400 && cp <= 0x4DBF) ||   // CJK extension A
           (cp >= 0x4E00 && cp <= 0x9FFF) ||   // CJK unified ideographs
           (cp >= 0xA960 && cp <= 0xA97F) ||   // hangul jamo extended
           (cp >= 0xAC00 && cp <= 0xD7A3) ||   // hangul syllables
           (cp >= 0xF900 && cp <= 0xFAFF) ||   // CJK compatibility ideographs
           (cp >= 0xFE30 && cp <= 0xFE4F) ||   // CJK compatibility forms
           (cp >= 0xFF00 && cp <= 0xFF60) ||   // full-width forms
           (cp >= 0xFFE0 && cp <= 0xFFE6) ||
           (cp >= 0x20000 && cp <= 0x3FFFD);   // CJK extensions B and later
}

}  // namespace engine::utf8
