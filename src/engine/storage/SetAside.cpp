/*
 * Picks an unused name for unreadable data and puts the data there, either by renaming the file or
 * by writing bytes handed in. Both routes get their name from FreeSetAsidePath, which joins the
 * original name with a local timestamp and counts upwards until PathExists finds nothing.
 */
#include "engine/storage/SetAside.h"

#include <ctime>
#include <system_error>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/TextUtil.h"

namespace engine {
namespace fs = std::filesystem;

bool PathExists(const fs::path& path) {
    std::error_code ec;
    // Looks at the link itself, so a name held by a dangling link counts as taken.
    return fs::exists(fs::symlink_status(path, ec));
}

std::string FileTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

fs::path FreeSetAsidePath(const fs::path& folder, std::string_view name) {
    const std::string base = std::string(name) + ".corrupt-" + FileTimestamp();
    fs::path candidate = folder / base;
    // The first try has no number; later ones end in -2, -3 and so on.
    for (int n = 2; PathExists(candidate); ++n) candidate = folder / (base + "-" + std::to_string(n));
    return candidate;
}

Result<fs::path> MoveAside(const fs::path& path) {
    // A bare file name has an empty parent path, so the current folder is used.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const fs::path aside = FreeSetAsidePath(folder, path.filename().string());
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        return Error{"cannot move " + Quoted(path.string()) + " aside to " + Quoted(aside.string()) + ": " +
                     ec.message()};
    }
    return aside;
}

Result<fs::path> WriteAsideCopy(const fs::path& folder, std::string_view name, std::string_view bytes) {
    const fs::path aside = FreeSetAsidePath(folder, name);
    if (Status status = WriteFileAtomically(aside, bytes); !status) return Error{status.error()};
    return aside;
}

}  // namespace engine
