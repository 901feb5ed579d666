/*
 * Picks one data folder for the process and hands its path to callers as a string. Resolve turns
 * the command line and an environment lookup into a DataPaths without touching the disk's
 * contents. SetCurrent then places that value in a mutex-guarded slot, and persistentDataPath
 * reads the slot, creating the folder on demand. SetCurrent has to run first, or callers get an
 * empty string.
 */
#include "engine/storage/DataPaths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/TextUtil.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct CurrentPaths {
    std::mutex mutex;
    std::optional<DataPaths> paths;
    bool created = false;
};

CurrentPaths& Current() {
    static CurrentPaths current;
    return current;
}

fs::path MakeAbsolute(const fs::path& folder) {
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    // Normalizing is purely textual: "/a/b/../c" becomes "/a/c" without resolving symlinks. If the
    // absolute path can't be computed, the folder is kept as given.
    return (ec ? folder : absolute).lexically_normal();
}

}  // namespace

std::optional<std::string> ProcessEnvironment(std::string_view name) {
    // getenv needs a null-terminated string, which a string_view does not guarantee.
    const std::string key(name);
    const char* value = std::getenv(key.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

DataPaths::DataPaths(fs::path folder) : folder_(MakeAbsolute(folder)) {}

Result<DataPaths> DataPaths::Resolve(const CommandLine& commandLine, const EnvironmentLookup& environment) {
    auto option = commandLine.Value("data");
    // A malformed option ends the search here instead of falling back to the environment.
    if (!option) return Error{option.error()};
    if (option->has_value()) {
        if ((*option)->empty()) return Error{"command-line option --data was given an empty folder name"};
        return DataPaths(fs::path(**option));
    }
    const auto absoluteVariable = [&](std::string_view name) -> std::optional<fs::path> {
        std::optional<std::string> value = environment(name);
        // Empty or relative values count as unset, so XDG_DATA_HOME=data falls through to HOME.
        if (!value || value->empty() || !fs::path(*value).is_absolute()) return std::nullopt;
        return fs::path(*value);
    };
    if (auto xdg = absoluteVariable("XDG_DATA_HOME")) return DataPaths(*xdg / "tovarin");
    if (auto home = absoluteVariable("HOME")) return DataPaths(*home / ".local" / "share" / "tovarin");
    return Error{"cannot choose a data folder: XDG_DATA_HOME and HOME are both unset or not absolute paths; "
                 "pass --data DIR"};
}

Status DataPaths::CreateIfMissing() const {
    std::error_code ec;
    // status follows symlinks, so a link to a folder is accepted.
    const fs::file_status status = fs::status(folder_, ec);
    if (fs::is_directory(status)) return {};
    if (fs::exists(status)) {
        return Error{"cannot use data folder " + Quoted(folder_.string()) + ": it exists but is not a folder"};
    }
    fs::create_directories(folder_, ec);
    if (ec) return Error{"cannot create data folder " + Quoted(folder_.string()) + ": " + ec.message()};
    return {};
}

void DataPaths::SetCurrent(std::optional<DataPaths> paths) {
    CurrentPaths& current = Current();
    std::lock_guard lock(current.mutex);
    current.paths = std::move(paths);
    // The new folder has not been checked yet, so the next persistentDataPath call must do it.
    current.created = false;
}

std::string DataPaths::persistentDataPath() {
    CurrentPaths& current = Current();
    std::lock_guard lock(current.mutex);
    if (!current.paths) {
        Log::WarningOnce("storage.datapaths.none", "persistentDataPath() was used before a data folder was installed");
        return {};
    }
    if (!current.created) {
        const Status status = current.paths->CreateIfMissing();
        if (status) {
            // Set only on success, so failures are retried; afterwards the disk isn't checked
            // again until SetCurrent runs.
            current.created = true;
        } else {
            Log::Error(status.error());
        }
    }
    return current.paths->Folder().string();
}

}  // namespace engine
