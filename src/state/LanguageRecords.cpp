/*
 * Parses a JSON array of strings and moves it into a StringClass.
 */
#include "state/LanguageRecords.h"

namespace Tovarin::Language {

engine::Result<StringClass> ReadStringClass(std::string_view text, std::string_view sourceName) {
    engine::Result<std::vector<std::string>> strings = engine::ParseJson<std::vector<std::string>>(text, sourceName);
    // Passes the parse error on, so a caller can tell bad text from an empty array, which succeeds
    // with no strings.
    if (!strings) return engine::Error{strings.error()};
    return StringClass{std::move(*strings)};
}

}  // namespace Tovarin::Language
