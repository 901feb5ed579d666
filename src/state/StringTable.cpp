/*
 * Fetches one language's packaged text, cuts it into lines and answers lookups by index. Load
 * builds the path, passes the text to Split and keeps the path as the table's name, which Line
 * puts into its warnings.
 */
#include "state/StringTable.h"

#include "engine/core/Log.h"
#include "engine/storage/ContentStore.h"

StringTable::StringTable(std::vector<std::string> lines, std::string source)
    : lines_(std::move(lines)), source_(std::move(source)) {}

StringTable StringTable::Load(std::string_view language) {
    std::string path = "Languages/" + std::string(language) + "/Strings";
    std::optional<std::string> text = engine::Resources::LoadText(path);  // logs a missing table
    // A missing text gives a table of no lines, while an empty text gives one empty line, because
    // Split adds a line before it looks for the end.
    return StringTable(text ? Split(*text) : std::vector<std::string>{}, std::move(path));
}

std::vector<std::string> StringTable::Split(std::string_view text) {
    std::vector<std::string> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        // Without a further line feed `end` is npos and substr takes the whole rest, so "a\nb"
        // gives "a" and "b".
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

const std::string& StringTable::Line(int index) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const std::string empty;
    if (index >= 0 && index < size()) return lines_[static_cast<std::size_t>(index)];
    const std::string line = std::to_string(index);
    // The key joins source and index, so two tables with the same source share their warnings.
    engine::Log::WarningOnce(source_ + "#" + line,
                             source_ + " has no line " + line + " (" + std::to_string(size()) + " lines); shown empty");
    return empty;
}
