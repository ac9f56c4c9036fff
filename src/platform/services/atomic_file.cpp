#include "platform/services/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

bool fail(const fs::path& target, const char* what, int err, bool durable) {
    if (!durable) return false;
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

}  // namespace

bool AtomicFile::write(const fs::path& target, std::string_view data) {
    return write(target, data, true);
}

bool AtomicFile::writeCache(const fs::path& target, std::string_view data) {
    return write(target, data, false);
}

bool AtomicFile::write(const fs::path& target, std::string_view data, bool durable) {
    fs::path folder = target.parent_path();
    // Same folder as the target, so the rename never crosses file systems.
    std::string temp = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(target, "temporary file", errno, durable);
    ::fchmod(fd, 0644);

    auto abandon = [&](const char* what) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(target, what, err, durable);
    };
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return abandon("write");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (durable && ::fsync(fd) != 0) return abandon("sync");
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return fail(target, "close", err, durable);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return fail(target, "rename", err, durable);
    }
    if (durable) syncFolder(folder);
    return true;
}

}  // namespace platform
