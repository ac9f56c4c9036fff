#include "platform/services/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

bool fail(const fs::path& target, const char* what, int err) {
    Log::warning("could not write " + target.string() + ": " + what + ": " + std::strerror(err));
    return false;
}

// The rename itself is only durable once the folder entry is on disk too.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The data in a new temporary file next to `target`, on disk unless !sync; its name, or empty
// (logged) on failure, with nothing left behind.
std::string writeTemporary(const fs::path& target, const AtomicFile::Fill& fill, bool sync) {
    fs::path folder = target.parent_path();
    // Same folder as the target, so the rename never crosses file systems.
    std::string temp = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        fail(target, "temporary file", errno);
        return {};
    }
    ::fchmod(fd, 0644);

    auto abandon = [&](const char* what) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        fail(target, what, err);
        return std::string();
    };
    int writeError = 0;
    auto put = [&](std::string_view data) {
        const char* p = data.data();
        std::size_t left = data.size();
        while (left > 0) {
            ssize_t n = ::write(fd, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                writeError = n == 0 ? EIO : errno;
                return false;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        return true;
    };
    if (!fill(put)) {
        errno = writeError != 0 ? writeError : ECANCELED;
        return abandon(writeError != 0 ? "write" : "contents");
    }
    if (sync && ::fsync(fd) != 0) return abandon("sync");
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        fail(target, "close", err);
        return {};
    }
    return temp;
}

// Renames `temp` to `target` unless something is there already (then false with EEXIST).
// File systems without RENAME_NOREPLACE get a hard link, which fails the same way, and the
// temporary name is then removed.
bool placeWithoutReplacing(const std::string& temp, const fs::path& target) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    if (::link(temp.c_str(), target.c_str()) != 0) return false;
    ::unlink(temp.c_str());
    return true;
}

}  // namespace

bool AtomicFile::write(const fs::path& target, std::string_view data, bool sync) {
    return writeInPieces(
        target, [data](const Put& put) { return put(data); }, sync);
}

bool AtomicFile::writeInPieces(const fs::path& target, const Fill& fill, bool sync) {
    const std::string temp = writeTemporary(target, fill, sync);
    if (temp.empty()) return false;
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return fail(target, "rename", err);
    }
    if (sync) syncFolder(target.parent_path());
    return true;
}

fs::path AtomicFile::writeNew(const std::function<fs::path(int)>& name, std::string_view data) {
    const fs::path first = name(1);
    const std::string temp = writeTemporary(
        first, [data](const Put& put) { return put(data); }, true);
    if (temp.empty()) return {};
    // Bounded, so a folder that reports every name taken cannot hold the game.
    constexpr int kMostNames = 10000;
    for (int n = 1; n <= kMostNames; ++n) {
        const fs::path target = n == 1 ? first : name(n);
        if (target.empty()) break;
        if (placeWithoutReplacing(temp, target)) {
            syncFolder(target.parent_path());
            return target;
        }
        if (errno != EEXIST) {
            int err = errno;
            ::unlink(temp.c_str());
            fail(target, "rename", err);
            return {};
        }
    }
    ::unlink(temp.c_str());
    fail(first, "every name is taken", EEXIST);
    return {};
}

}  // namespace platform
