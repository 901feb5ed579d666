#pragma once
// Checks the includes of the source tree against the declared areas: a file of an area may
// include headers of its own area and of the areas it may use (its declared uses and, through
// them, theirs), never one above it. A folder of src/ that no area declares is reported too, so a
// new folder cannot slip past the check.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

/// One declared area: its name, the folders below src/ that hold it ("chart", "engine/core")
/// and the areas it may use. A use names an area or a group of areas by prefix: "engine"
/// allows every area named "engine/...".
struct Area {
    std::string name;
    std::vector<std::string> folders;
    std::vector<std::string> uses;
};

/// Reads lines "NAME|FOLDER FOLDER...|USE USE..."; empty lines are skipped.
std::vector<Area> ParseAreas(std::string_view text);

class IncludeLayers {
public:
    explicit IncludeLayers(std::vector<Area> areas);

    /// The breaches of one file, at `path` relative to src/ ("state/Foo.cpp"), one message each:
    /// "src/state/Foo.cpp:5: ..." naming the include, the two areas and what the file may use.
    std::vector<std::string> CheckFile(std::string_view path, std::string_view text) const;

    /// CheckFile for every .h and .cpp below `sourceTree` (the src/ folder).
    std::vector<std::string> CheckTree(const std::filesystem::path& sourceTree) const;

    /// The areas that may use themselves through others ("a -> b -> a"), one message each: the
    /// declared uses must run one way for the layers to mean anything.
    std::vector<std::string> Cycles() const;

private:
    /// The area whose folder is the longest leading part of `path`; null when none.
    const Area* AreaOf(std::string_view path) const;
    bool MayUse(const Area& from, const Area& to) const;

    std::vector<Area> areas_;
};

}  // namespace layers
