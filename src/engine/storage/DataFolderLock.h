#pragma once
// One process at a time on a data folder. Each instance keeps its whole copy of the stored state
// in memory and writes it back whole, so two instances on one folder would silently undo each
// other's saves.
//
// The lock is an advisory lock (flock) on "<folder>/instance.lock", which holds the process id
// of its holder. The system drops the lock when the holder ends in any way, so a lock file left
// by a killed process is simply taken over. A refused caller has written nothing.

#include <filesystem>
#include <string>

#include "engine/storage/Result.h"

namespace engine {

class DataFolderLock {
public:
    /// File name of the lock inside the data folder.
    static constexpr const char* kFileName = "instance.lock";

    /// Takes the lock of `folder`, creating the folder when it is missing. Fails when another
    /// process holds it, with a message naming the folder and the holder (process id and
    /// program name where the system tells them), or when the lock file cannot be opened.
    static Result<DataFolderLock> Acquire(const std::filesystem::path& folder);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    /// Lets the lock go; the file stays, to be taken over by the next instance.
    ~DataFolderLock();

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
