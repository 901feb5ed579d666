#pragma once
// A language string table, the packaged text "Languages/<language>/Strings": one string per
// line, split at line feeds (a final line feed yields one more, empty, line), addressed by line
// index from 0.
//
// A line that does not exist reads as the empty string, and the first read of each missing
// line of a table is logged, so a short table shows blank notices instead of crashing.

#include <span>
#include <string>
#include <string_view>
#include <vector>

class StringTable {
public:
    StringTable() = default;
    /// A table of the given lines; `source` names it in log messages.
    explicit StringTable(std::vector<std::string> lines, std::string source = "string table");

    /// The table of `language`; a missing table is logged and reads as empty.
    static StringTable Load(std::string_view language);
    /// `text` split at line feeds.
    static std::vector<std::string> Split(std::string_view text);

    /// Line `index`, or "" (logged once per table and line) when there is no such line.
    [[nodiscard]] const std::string& Line(int index) const;
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    [[nodiscard]] int size() const { return static_cast<int>(lines_.size()); }

private:
    std::vector<std::string> lines_;
    std::string source_;
};
