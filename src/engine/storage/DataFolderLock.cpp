/*
 * Turns an open file descriptor into ownership of a folder: Acquire opens the lock file, tries
 * flock without waiting, and on success writes its process id and hands the descriptor to the
 * returned object. On refusal it reads the id back through Holder to name the owner in the error.
 * Moves pass the descriptor along, with -1 meaning nothing is held, and closing it ends the lock.
 */
#include "engine/storage/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include "engine/storage/TextUtil.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

/// "process 1234 (tovarin)", or as much of it as the lock file and the system tell.
std::string Holder(int fd) {
    char buffer[32] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    const std::string pid = n > 0 ? Trimmed(std::string(buffer, static_cast<std::size_t>(n))) : std::string();
    // An empty file is normal for a moment, between the holder's flock and its write of the id.
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return "another process";
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    name = Trimmed(name);
    return "process " + pid + (name.empty() ? std::string() : " (" + name + ")");
}

}  // namespace

Result<DataFolderLock> DataFolderLock::Acquire(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Error{"cannot create the data folder " + Quoted(folder.string()) + ": " + ec.message()};
    const fs::path file = folder / kFileName;
    // No O_TRUNC: the lock isn't held yet, so truncating here would erase the holder's id.
    // O_CLOEXEC keeps an exec'd child from inheriting the descriptor and prolonging the lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Error{"cannot open " + Quoted(file.string()) + ": " + std::strerror(errno)};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since the calls below may overwrite errno.
        const int error = errno;
        std::string message = error == EWOULDBLOCK
                                  ? "the data folder " + Quoted(folder.string()) + " is in use by " + Holder(fd) +
                                        "; close that instance first, or give this one another folder with --data DIR"
                                  : "cannot lock " + Quoted(file.string()) + ": " + std::strerror(error);
        ::close(fd);
        return Error{std::move(message)};
    }
    // Ours now (also when a killed holder left the file): name this process in it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Without truncation, writing "99\n" over "12345\n" would leave "99\n45\n", which Holder
    // rejects as not all digits.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock holds without the name; a refused instance then says "another process".
    }
    return DataFolderLock(fd);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        // The lock held until now is released before the other's is taken over.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
