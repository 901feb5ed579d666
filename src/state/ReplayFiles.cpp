/*
 * Keeps a folder of replay files whose names serve as the index, so that choosing and pruning need
 * only a directory listing. FileNameFor and ParseFileName are two halves of one format and must
 * change together. List turns the folder into records sorted oldest first, and Bests, Prune and
 * BestOf rely on that order. Store picks a free timestamp, writes the file and then prunes. No
 * state is held between calls: Prune, BestOf and Store each list the folder afresh.
 */
#include "state/ReplayFiles.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <set>
#include <system_error>

#include "engine/storage/AtomicFile.h"

namespace tovarin::replays {
namespace fs = std::filesystem;

namespace {

// from_chars stops quietly at the first character it cannot use, so the end pointer is compared as
// well: "12x" fails instead of giving 12. A value too large for T fails through `ec`.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && ptr == text.data() + text.size();
}

}  // namespace

std::string Fnv1aHex(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // The bytes must be read as unsigned: a signed char above 0x7f would sign-extend and flip the
    // upper bits of the hash, giving other keys for non-ASCII chart names.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%016" PRIx64, hash);
    return buffer;
}

std::string FileNameFor(std::int64_t recordedAtMs, std::string_view chart, int difficulty, int score) {
    char buffer[96];
    // The zero padding gives ParseFileName the 13 characters it insists on: time 5 becomes
    // "0000000000005". The longest possible fields need 61 characters, well inside the buffer.
    std::snprintf(buffer, sizeof buffer, "%013" PRId64 "-%s-%d-%d", recordedAtMs, ChartKey(chart).c_str(), difficulty,
                  score);
    return std::string(buffer) + std::string(kExtension);
}

std::optional<ReplayFile> ParseFileName(std::string_view name) {
    if (name.size() <= kExtension.size() || !name.ends_with(kExtension)) return std::nullopt;
    name.remove_suffix(kExtension.size());
    std::string_view parts[4];
    // Only the first three dashes split the name; whatever follows is the score, so a negative
    // score keeps its minus sign and still parses.
    for (int i = 0; i < 3; ++i) {
        const auto dash = name.find('-');
        if (dash == std::string_view::npos) return std::nullopt;
        parts[i] = name.substr(0, dash);
        name.remove_prefix(dash + 1);
    }
    parts[3] = name;
    ReplayFile f;
    if (parts[0].size() != 13 || !ParseWhole(parts[0], f.recordedAtMs)) return std::nullopt;
    // Upper-case digits are refused because keys are compared as plain strings with the lower-case
    // output of Fnv1aHex.
    if (parts[1].size() != 16 || parts[1].find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return std::nullopt;
    f.chartKey = std::string(parts[1]);
    if (!ParseWhole(parts[2], f.difficulty) || f.difficulty < 0 || !ParseWhole(parts[3], f.score)) return std::nullopt;
    return f;
}

std::vector<ReplayFile> List(const fs::path& folder) {
    std::vector<ReplayFile> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A failed check on one entry skips just that entry, since increment() sets `ec` anew
        // before the loop tests it.
        if (!it->is_regular_file(ec)) continue;
        if (auto f = ParseFileName(it->path().filename().string())) {
            f->path = it->path();
            files.push_back(std::move(*f));
        }
    }
    // Directory order is unspecified, so equal times are ordered by path to make the result
    // repeatable.
    std::sort(files.begin(), files.end(), [](const ReplayFile& a, const ReplayFile& b) {
        return a.recordedAtMs != b.recordedAtMs ? a.recordedAtMs < b.recordedAtMs : a.path < b.path;
    });
    return files;
}

namespace {

/// Index into `files` (oldest first) of each chart and difficulty's best replay.
std::map<std::pair<std::string, int>, std::size_t> Bests(const std::vector<ReplayFile>& files) {
    std::map<std::pair<std::string, int>, std::size_t> best;
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto [it, added] = best.try_emplace({files[i].chartKey, files[i].difficulty}, i);
        // The strict comparison lets the earlier replay win a tie: scores 10, 30, 30 at indices 0,
        // 1, 2 give index 1.
        if (!added && files[i].score > files[it->second].score) it->second = i;
    }
    return best;
}

}  // namespace

int Prune(const fs::path& folder) {
    const std::vector<ReplayFile> files = List(folder);
    std::set<std::size_t> kept;
    // With 60 files this starts at index 10. The size test keeps the unsigned subtraction from
    // wrapping when there are fewer than kKeptRecent.
    for (std::size_t i = files.size() > kKeptRecent ? files.size() - kKeptRecent : 0; i < files.size(); ++i) kept.insert(i);
    for (const auto& [key, index] : Bests(files)) kept.insert(index);
    int removed = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::error_code ec;
        // A file that cannot be removed is left in place and not counted; the loop goes on.
        if (!kept.contains(i) && fs::remove(files[i].path, ec)) ++removed;
    }
    return removed;
}

std::optional<ReplayFile> BestOf(const fs::path& folder, std::string_view chart, int difficulty) {
    const std::vector<ReplayFile> files = List(folder);
    const auto best = Bests(files);
    auto it = best.find({ChartKey(chart), difficulty});
    if (it == best.end()) return std::nullopt;
    return files[it->second];
}

engine::Result<fs::path> Store(const fs::path& folder, std::int64_t recordedAtMs, std::string_view chart, int difficulty,
                               int score, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return engine::Error{"cannot make the replay folder " + folder.string() + ": " + ec.message()};
    // Two plays recorded within one millisecond get the next free millisecond.
    std::set<std::int64_t> taken;
    for (const ReplayFile& f : List(folder)) taken.insert(f.recordedAtMs);
    // A negative time would put a minus sign in the name, which ParseFileName cannot read back.
    std::int64_t at = std::max<std::int64_t>(recordedAtMs, 0);
    while (taken.contains(at)) ++at;
    const fs::path path = folder / FileNameFor(at, chart, difficulty, score);
    // A failed write returns before pruning, so no older replay is given up for one that was not
    // stored.
    if (auto written = engine::WriteFileAtomically(path, bytes); !written.ok()) return engine::Error{written.error()};
    Prune(folder);
    return path;
}

}  // namespace tovarin::replays
