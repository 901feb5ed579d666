#pragma once
// The player's private data folder (preferences, saves, downloaded charts).
//
// Chosen in this order: the command-line option `--data DIR`; $XDG_DATA_HOME/tovarin when
// XDG_DATA_HOME is set to an absolute path; $HOME/.local/share/tovarin. The folder is created
// when first needed, not when it is chosen.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/CommandLine.h"
#include "engine/storage/Result.h"

namespace engine {

/// Reads an environment variable; nullopt when unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

/// The environment of this process.
[[nodiscard]] std::optional<std::string> ProcessEnvironment(std::string_view name);

class DataPaths {
public:
    /// Uses `folder` as the data folder (made absolute against the current folder).
    explicit DataPaths(std::filesystem::path folder);

    /// Chooses the data folder from `commandLine` and `environment` as described above. Fails,
    /// naming the cause, when --data is malformed or empty, or when neither an absolute
    /// XDG_DATA_HOME nor an absolute HOME is available.
    static Result<DataPaths> Resolve(const CommandLine& commandLine,
                                     const EnvironmentLookup& environment = ProcessEnvironment);

    /// The chosen folder, absolute.
    [[nodiscard]] const std::filesystem::path& Folder() const { return folder_; }

    /// Creates the folder and its parents if missing. Fails, naming the folder and the OS
    /// error, when it cannot be created or exists as something other than a folder.
    [[nodiscard]] Status CreateIfMissing() const;

    /// Installs the data folder game code sees through persistentDataPath(); nullopt removes it.
    static void SetCurrent(std::optional<DataPaths> paths);

    /// The installed data folder as a string, created on first use. With no folder installed it
    /// warns once and returns "". When the folder cannot be created it logs the error, returns
    /// the path anyway (later file access reports its own error) and tries again next call.
    [[nodiscard]] static std::string persistentDataPath();

private:
    std::filesystem::path folder_;
};

}  // namespace engine
