#pragma once
// Keeping a copy of stored data that could not be read, so that starting over with defaults
// never destroys the player's only copy.
//
// Copies are named "<name>.corrupt-<YYYYMMDD-HHMMSS>" in local time, with "-2", "-3", ...
// appended when that name is taken (two bad files in the same second).

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/storage/Result.h"

namespace engine {

/// True when something (a file, a folder, a link) exists at `path`.
[[nodiscard]] bool PathExists(const std::filesystem::path& path);

/// "YYYYMMDD-HHMMSS" for now, in local time.
[[nodiscard]] std::string FileTimestamp();

/// A path "<folder>/<name>.corrupt-<timestamp>[-n]" at which nothing exists yet.
[[nodiscard]] std::filesystem::path FreeSetAsidePath(const std::filesystem::path& folder, std::string_view name);

/// Renames `path` to a free set-aside name beside it (see above) and returns the new path.
/// Fails, naming both paths and the OS error, when the rename is not possible; the file is
/// then left where it was.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& path);

/// Writes `bytes` atomically to a free set-aside name for `name` in `folder` and returns its
/// path; fails with the write error (nothing is left behind).
Result<std::filesystem::path> WriteAsideCopy(const std::filesystem::path& folder, std::string_view name,
                                             std::string_view bytes);

}  // namespace engine
