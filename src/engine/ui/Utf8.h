#pragma once
// UTF-8 helpers for text that users type or translators write. Invalid bytes never stop a
// walk: each one decodes as U+FFFD and counts as one code point, so a broken string is shown
// rather than lost.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t Replacement = 0xFFFD;

/// Decodes the code point starting at `pos` and advances `pos` past it (one byte for an
/// invalid or truncated sequence, which decodes as U+FFFD). `pos` must be < text.size().
char32_t Next(std::string_view text, std::size_t& pos);
/// Number of code points (invalid bytes count one each).
std::size_t Length(std::string_view text);
/// Byte length of the first `count` code points (the whole text when it has fewer).
std::size_t PrefixBytes(std::string_view text, std::size_t count);
/// Byte offset where the last code point starts (0 for empty text).
std::size_t LastCodePointStart(std::string_view text);
/// Removes the last code point; false when the text was empty.
bool PopBack(std::string& text);
/// Appends the encoding of `cp` (U+FFFD for surrogates and values above U+10FFFF).
void Append(std::string& out, char32_t cp);
/// True for characters drawn about twice as wide as Latin letters (CJK, kana, hangul,
/// full-width forms): text may wrap between any two of them.
bool IsWide(char32_t cp);

}  // namespace engine::utf8
