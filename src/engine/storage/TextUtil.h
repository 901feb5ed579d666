#pragma once
// Small text helpers shared by the storage area.

#include <string>
#include <string_view>

namespace engine {

/// True when `text` is well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
[[nodiscard]] bool IsValidUtf8(std::string_view text) noexcept;

/// `text` in single quotes for a log line: control bytes, NUL, backslash and bytes that are not
/// part of valid UTF-8 are written as escapes, so a message never carries raw control bytes.
[[nodiscard]] std::string Quoted(std::string_view text);

/// Appends `text` to `out` as a JSON string literal, quotes included. `text` must be valid UTF-8
/// (it is copied as is); quote, backslash and control characters are escaped.
void AppendJsonString(std::string& out, std::string_view text);

/// ASCII lower-case copy; other bytes are left as they are.
[[nodiscard]] std::string AsciiLower(std::string_view text);

}  // namespace engine
