/*
 * Replaces files by writing a sibling temporary file and renaming it, and reads files whole
 * through POSIX calls. Errors travel as values: the failing call's errno becomes a message holding
 * the path. The temporary name is the contract between writer and sweeper: WriteFileAtomically
 * builds it from TempPrefix, the pid and a counter, and RemoveStrayTempFiles takes the pid back
 * out with TempFilePid to ask whether that writer still runs.
 */
#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include "engine/storage/TextUtil.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Closes a file descriptor on scope exit unless released.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    /// Closes now and reports the close error (a write error may only show up here).
    int Close() {
        const int fd = fd_;
        // Cleared before the close, whatever its result, so the destructor can't close the same
        // number again after another thread's open has been given it.
        fd_ = -1;
        return ::close(fd);
    }

private:
    int fd_;
};

std::string OsError(int error) { return std::error_code(error, std::generic_category()).message(); }

Error Failure(const fs::path& path, std::string_view step, int error) {
    std::string message = "cannot write " + Quoted(path.string()) + ": ";
    message.append(step);
    message += ": " + OsError(error);
    return Error{std::move(message)};
}

std::string TempPrefix(std::string_view targetName) {
    std::string prefix = ".";
    prefix.append(targetName);
    prefix += ".tmp.";
    return prefix;
}

// Parses "<pid>.<n>" after the temp prefix; returns the pid or -1.
long TempFilePid(std::string_view name, std::string_view targetName) {
    // For target "save.json", ".save.json.tmp.412.7" leaves "412.7": the dot is at 3, so the pid
    // is 412. "41x.7" fails because parsing stops before the dot, and "412.7.bak" because its tail
    // holds more than digits.
    const std::string prefix = TempPrefix(targetName);
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return -1;
    std::string_view rest = name.substr(prefix.size());
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return -1;
    long pid = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dot, pid);
    if (ec != std::errc() || end != rest.data() + dot || pid <= 0) return -1;
    for (char c : rest.substr(dot + 1)) {
        if (c < '0' || c > '9') return -1;
    }
    return pid;
}

// Reads until read() returns 0 and takes the file size only as a reserve hint, so a file that
// reports size 0 or grows meanwhile is still read to its end.
template <class Bytes>
Result<Bytes> ReadWhole(const fs::path& path) {
    const auto fail = [&](int error) {
        return Error{"cannot read " + Quoted(path.string()) + ": " + OsError(error)};
    };
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return fail(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return fail(errno);
    // Opening a folder with O_RDONLY succeeds, so it has to be turned away here.
    if (S_ISDIR(info.st_mode)) return fail(EISDIR);
    Bytes bytes;
    if (S_ISREG(info.st_mode) && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

}  // namespace

bool IsTempFileNameFor(std::string_view name, std::string_view targetName) {
    return TempFilePid(name, targetName) > 0;
}

Status WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    // Separates writes within one process, including parallel ones to the same target; the pid
    // separates processes.
    static std::atomic<unsigned long> counter{0};
    if (path.filename().empty()) return Failure(path, "path names no file", EINVAL);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string tempName = TempPrefix(path.filename().string()) + std::to_string(::getpid()) + "." +
                                 std::to_string(counter.fetch_add(1));
    const fs::path tempPath = folder / tempName;

    mode_t mode = 0666;  // narrowed by the umask, like any new file
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) return Failure(path, "target is a folder", EISDIR);
        mode = existing.st_mode & 07777;
    }

    FileDescriptor fd(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!fd.valid()) return Failure(path, "cannot create temporary file " + Quoted(tempPath.string()), errno);
    // The caller's errno is passed by value before unlink runs, so unlink can't replace the error
    // being reported.
    const auto abandon = [&](std::string_view step, int error) {
        ::unlink(tempPath.c_str());
        return Failure(path, step, error);
    };
    // open() narrows the mode by the umask: a kept 0775 under umask 022 would come out as 0755
    // without this call.
    if (mode != 0666 && ::fchmod(fd.get(), mode) != 0) return abandon("cannot set permissions", errno);

    std::size_t written = 0;
    // write() may take fewer bytes than asked, so each round goes on from what was accepted. Empty
    // input skips the loop and produces an empty file.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("write failed", errno);
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a power cut could leave the target's
    // name on incomplete contents.
    if (::fsync(fd.get()) != 0) return abandon("flushing to disk failed", errno);
    if (fd.Close() != 0) return abandon("closing failed", errno);
    if (::rename(tempPath.c_str(), path.c_str()) != 0) return abandon("renaming the temporary file failed", errno);

    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return Failure(path, "opening the folder to flush it failed", errno);
    // Some file systems can't flush a folder and answer EINVAL or ENOTSUP; the write still counts
    // as done there.
    if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        return Failure(path, "flushing the folder to disk failed", errno);
    }
    return {};
}

Result<std::string> ReadFile(const fs::path& path) { return ReadWhole<std::string>(path); }

Result<std::vector<std::uint8_t>> ReadFileBytes(const fs::path& path) {
    return ReadWhole<std::vector<std::uint8_t>>(path);
}

int RemoveStrayTempFiles(const fs::path& path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string targetName = path.filename().string();
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return 0;
    int removed = 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        const long pid = TempFilePid(name, targetName);
        // Files with this process's own pid are skipped because another thread may be writing one
        // right now.
        if (pid <= 0 || pid == ::getpid()) continue;
        // Signal 0 delivers nothing and only checks that the pid exists. ESRCH alone shows it is
        // gone; EPERM, for instance, means a process of another user, so the file stays.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // writer may be alive
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

}  // namespace engine
