#pragma once
// The replays kept in the data folder's "replays/" folder. A replay's file name carries what
// choosing and pruning need, so neither reads a file:
//
//   <recorded at, ms since 1970, 13 digits>-<chart key, 16 hex>-<difficulty>-<score>.replay
//
// The chart key is a hash of the chart's name (a name may hold any character a path may not).
// Pruning keeps the newest kKeptRecent replays and, for each chart and difficulty, the one with
// the best score (the earliest of equal scores: the one that set the record); the rest go.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Result.h"

namespace tovarin::replays {

inline constexpr int kKeptRecent = 50;
inline constexpr std::string_view kFolderName = "replays";
inline constexpr std::string_view kExtension = ".replay";

struct ReplayFile {
    std::filesystem::path path;
    std::int64_t recordedAtMs = 0;
    std::string chartKey;
    int difficulty = 0;
    int score = 0;
};

/// FNV-1a (64 bits) of `text` as 16 lower-case hex digits.
std::string Fnv1aHex(std::string_view text);
/// The chart key of a chart name.
inline std::string ChartKey(std::string_view chart) { return Fnv1aHex(chart); }

std::string FileNameFor(std::int64_t recordedAtMs, std::string_view chart, int difficulty, int score);
/// The fields of a replay's file name; none for any other name.
std::optional<ReplayFile> ParseFileName(std::string_view name);

/// The replays of `folder`, oldest first (a missing folder has none).
std::vector<ReplayFile> List(const std::filesystem::path& folder);
/// Removes the replays pruning does not keep; returns how many went.
int Prune(const std::filesystem::path& folder);
/// The best-scoring replay of a chart and difficulty, if one is kept.
std::optional<ReplayFile> BestOf(const std::filesystem::path& folder, std::string_view chart, int difficulty);

/// Writes a replay file's bytes atomically into `folder` (made if missing) under a name not yet
/// taken, then prunes; returns the file's path.
engine::Result<std::filesystem::path> Store(const std::filesystem::path& folder, std::int64_t recordedAtMs,
                                            std::string_view chart, int difficulty, int score, std::string_view bytes);

}  // namespace tovarin::replays
