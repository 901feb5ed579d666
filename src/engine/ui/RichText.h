#pragma once
// Rich-text markup of UI strings: <b>...</b> for bold and <color=#RRGGBB>...</color> or
// <color=#RRGGBBAA>...</color> for colour, nested freely.
//
// Rules, chosen so that a mistake in a string is visible on screen instead of silently
// eating characters:
//   * A tag is applied only when it is well formed and paired: an opening tag with its
//     closing tag later in the text. Pairing is per kind (bold with bold, colour with
//     colour), innermost first, so "<b><color=#f00>x</b>y</color>" pairs both.
//   * Everything else that looks like a tag is ordinary text, shown as typed: unknown tags
//     ("<i>", "<size=3>"), a bad colour ("<color=red>", "<color=#12>"), a closing tag with
//     no opening one, and an opening tag that is never closed.
//   * Tags are ASCII, so runs are cut only at ASCII bytes and never inside a UTF-8
//     sequence.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

/// A stretch of text drawn with one style.
struct TextRun {
    std::string text;            ///< UTF-8, tags removed
    bool bold = false;
    std::optional<Color> color;  ///< none: the Text's own colour
    bool operator==(const TextRun&) const = default;
};

/// Splits marked-up text into styled runs. Adjacent runs of equal style are merged and no run
/// is empty; an empty string gives no runs.
std::vector<TextRun> ParseRichText(std::string_view text);

/// The text with the applied tags removed (what ParseRichText's runs spell out together).
std::string StripRichText(std::string_view text);

}  // namespace engine
