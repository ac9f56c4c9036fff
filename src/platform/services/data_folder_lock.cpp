/*
 * Opens a lock file in the data folder and tries a non-blocking exclusive flock on it. The open
 * descriptor is the lock: fd_ is set only after flock succeeds, and the destructor closes it.
 * After Busy or Failed the object holds nothing and acquire can be called again.
 */
#include "platform/services/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/services/data_folder.h"

namespace platform {

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

DataFolderLock::Result DataFolderLock::acquire(std::string* why) {
    // Already holding a lock: the folder is not looked at again, even if the override has changed
    // since.
    if (fd_ >= 0) return Result::Locked;
    std::filesystem::path file = DataFolder::path() / kFileName;
    // Close-on-exec: the fetch helper must not inherit (and so keep) the lock.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        *why = "cannot open " + file.string() + ": " + std::strerror(errno);
        return Result::Failed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Saved first, because close may overwrite errno.
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            *why = "Little Parrot is already running with the data folder " +
                   DataFolder::path().string();
            return Result::Busy;
        }
        *why = "cannot lock " + file.string() + ": " + std::strerror(err);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Locked;
}

}  // namespace platform
