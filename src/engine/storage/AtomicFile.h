#pragma once
// Whole-file reads and crash-safe whole-file writes.
//
// WriteFileAtomically never leaves the target torn: the bytes go to a temporary file in the
// same folder, which is flushed to disk and then renamed over the target, and the folder
// itself is flushed so the rename survives a power cut. A reader of the target sees either
// the complete old contents or the complete new contents. A writer killed midway leaves
// only its temporary file (named ".<target name>.tmp.<pid>.<n>"), which is never read as
// the target and can be swept with RemoveStrayTempFiles.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Result.h"

namespace engine {

/// Replaces the contents of `path` with `bytes` atomically (see above). The folder must
/// exist. An existing target keeps its permission bits. On failure the target is untouched,
/// the temporary file is removed, and the error names the path, the step and the OS error.
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

/// The complete contents of the regular file `path`, or an error naming the path and the OS
/// error (missing file, a folder, no permission, read failure).
Result<std::string> ReadFile(const std::filesystem::path& path);

/// As ReadFile, as bytes.
Result<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path);

/// True when `name` is the file name of a temporary file WriteFileAtomically uses for a target
/// named `targetName`.
[[nodiscard]] bool IsTempFileNameFor(std::string_view name, std::string_view targetName);

/// Deletes the temporary files beside `path` left by writers of `path` that are no longer
/// running (killed mid-write). Files of live writers are kept. Returns how many were removed.
int RemoveStrayTempFiles(const std::filesystem::path& path);

}  // namespace engine
