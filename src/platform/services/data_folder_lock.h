// One running game per data folder: two copies writing the same sticker book and caches (a
// child double-clicking the icon) would undo each other's writes. The lock is an flock on a file
// in the data folder, held while this object lives and let go by the kernel if the game dies,
// so a crash never leaves the folder locked.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class DataFolderLock {
  public:
    static constexpr const char* kFileName = "running.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    enum class Result { Locked, Busy, Failed };
    // Takes the lock of the folder in use (DataFolder::path()) without waiting. Busy when
    // another process holds it; Failed when the lock file cannot be made or locked (a read-only
    // folder, say: the game can play but saves nothing there). why says which.
    Result acquire(std::string* why);
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace platform
