/*
 * Checks that the quoted includes of a source tree keep to declared areas, each a name, its
 * folders and the areas it uses. ParseAreas reads the declarations, AreaOf maps a path to its area
 * and MayUse decides whether one area reaches another. CheckFile joins these into messages for one
 * file and CheckTree runs it over a folder, while Cycles looks at the declarations alone. An empty
 * result means no breach.
 */
#include "layers/IncludeLayers.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace layers {
namespace {

// Splits at any whitespace, so repeated spaces and a trailing carriage return leave no empty or
// dirty words.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A use covers the area of that name and those nested below it: "engine" covers "engine/ui" but
// not "engines", because the next character must be a slash.
bool Covers(std::string_view use, std::string_view areaName) {
    return areaName == use || (areaName.size() > use.size() && areaName.starts_with(use) && areaName[use.size()] == '/');
}

bool InFolder(std::string_view path, std::string_view folder) {
    // The length test comes first because it keeps the index in the last test within the path.
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : ", ") + word;
    return out.empty() ? "nothing" : out;
}

}  // namespace

std::vector<Area> ParseAreas(std::string_view text) {
    std::vector<Area> areas;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const auto first = line.find('|');
        // Without a first bar the search starts at npos and finds nothing; adding 1 to npos would
        // wrap to 0 and search the line from its start.
        const auto second = line.find('|', first == std::string::npos ? first : first + 1);
        if (second == std::string::npos) throw std::runtime_error("an area line without two '|': " + line);
        // The name is taken as it stands, spaces before the bar included, while folders and uses
        // are split into words. A use must therefore match a name written without such spaces.
        areas.push_back({line.substr(0, first), Words(line.substr(first + 1, second - first - 1)),
                         Words(line.substr(second + 1))});
    }
    return areas;
}

IncludeLayers::IncludeLayers(std::vector<Area> areas) : areas_(std::move(areas)) {}

// The longest matching folder wins: with "engine" and "engine/ui" declared, "engine/ui/Text.h"
// belongs to the second. Between equal folders the first declared stays. The pointer refers into
// areas_, and MayUse compares addresses, so both its arguments should come from the same object.
const Area* IncludeLayers::AreaOf(std::string_view path) const {
    const Area* best = nullptr;
    std::size_t bestLength = 0;
    for (const Area& area : areas_) {
        for (const std::string& folder : area.folders) {
            if (InFolder(path, folder) && folder.size() > bestLength) {
                best = &area;
                bestLength = folder.size();
            }
        }
    }
    return best;
}

bool IncludeLayers::MayUse(const Area& from, const Area& to) const {
    // Walks the declared uses from `from`; an area reached through another's uses is allowed too.
    std::set<std::string> seen{from.name};
    std::vector<const Area*> open{&from};
    while (!open.empty()) {
        const Area* area = open.back();
        open.pop_back();
        for (const std::string& use : area->uses) {
            for (const Area& next : areas_) {
                // Marking an area as seen on first meeting ends the walk even when areas use each
                // other. Areas are told apart by name here, so names have to be unique.
                if (!Covers(use, next.name) || !seen.insert(next.name).second) continue;
                if (&next == &to) return true;
                open.push_back(&next);
            }
        }
    }
    // The starting area is already marked as seen and never met again, so use within one area is
    // allowed here.
    return &from == &to;
}

std::vector<std::string> IncludeLayers::CheckFile(std::string_view path, std::string_view text) const {
    // Only quoted includes match; those in angle brackets are not checked. The expression is
    // static so that it is built once, not for each file.
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> breaches;
    const std::string where = "src/" + std::string(path);
    const Area* from = AreaOf(path);
    if (from == nullptr) {
        breaches.push_back(where + ": the file lies in no declared area (declare its folder in src/CMakeLists.txt)");
        return breaches;
    }
    std::istringstream in{std::string(text)};
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::smatch match;
        if (!std::regex_search(line, match, kInclude)) continue;
        const std::string included = match[1];
        const std::string at = where + ":" + std::to_string(lineNumber) + ": includes \"" + included + "\"";
        // The included path is looked up as written, counted from the source root, so a bare file
        // name without a folder lies in no area and is reported.
        const Area* to = AreaOf(included);
        if (to == nullptr) {
            breaches.push_back(at + ", which lies in no declared area");
        } else if (!MayUse(*from, *to)) {
            // The message lists only the direct uses, although areas reached through them are
            // allowed too.
            breaches.push_back(at + ": area " + from->name + " may not use area " + to->name +
                               " (it may use: " + Joined(from->uses) + ")");
        }
    }
    return breaches;
}

// Reports at most one way back for each area. If a and b use each other, both are reported, as "a
// -> b -> a" and "b -> a -> b"; an area that merely leads into that loop is not.
std::vector<std::string> IncludeLayers::Cycles() const {
    std::vector<std::string> cycles;
    for (const Area& area : areas_) {
        // A walk of the uses from `area` that comes back to it, with the way it took.
        std::vector<std::pair<const Area*, std::string>> open{{&area, area.name}};
        std::set<std::string> seen;
        bool found = false;
        while (!open.empty() && !found) {
            // Copied, not bound by reference, because the next line destroys the element.
            const auto [at, way] = open.back();
            open.pop_back();
            for (const std::string& use : at->uses) {
                for (const Area& next : areas_) {
                    if (!Covers(use, next.name)) continue;
                    // Tested before the seen set, as the return to the start is what is looked
                    // for. An area whose own use covers it, such as "engine/ui" using "engine",
                    // counts as a cycle at once.
                    if (&next == &area) {
                        cycles.push_back("areas use each other: " + way + " -> " + area.name);
                        found = true;
                        break;
                    }
                    if (seen.insert(next.name).second) open.emplace_back(&next, way + " -> " + next.name);
                }
                if (found) break;
            }
        }
    }
    return cycles;
}

std::vector<std::string> IncludeLayers::CheckTree(const std::filesystem::path& sourceTree) const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceTree)) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting keeps the messages the same from run to run.
    std::sort(files.begin(), files.end());
    std::vector<std::string> breaches;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The path is made relative to the tree and given forward slashes, the form InFolder
        // compares with on every platform.
        auto found = CheckFile(file.lexically_relative(sourceTree).generic_string(), text.str());
        breaches.insert(breaches.end(), found.begin(), found.end());
    }
    return breaches;
}

}  // namespace layers
