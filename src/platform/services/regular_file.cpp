#include "platform/services/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

FileContents problem(FileContents::Status status, std::string why) {
    FileContents c;
    c.status = status;
    c.problem = std::move(why);
    return c;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace

FileContents RegularFile::read(const std::filesystem::path& path, std::size_t maxBytes) {
    using S = FileContents::Status;
    // Non-blocking, so that opening a FIFO with no writer returns at once; the type is then
    // checked on the open descriptor, so the answer is about the file actually read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT || err == ENOTDIR) return problem(S::Missing, {});
        return problem(S::Unreadable, std::strerror(err));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return problem(S::Unreadable, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return problem(S::NotAFile, kindOf(st.st_mode));
    auto tooLarge = [&] {
        return problem(S::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
    };
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();

    FileContents c;
    c.status = S::Ok;
    c.data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // Read to the end rather than trusting the size: the file may grow, up to the cap.
    while (true) {
        if (got == c.data.size()) {
            if (c.data.size() > maxBytes) return tooLarge();
            c.data.resize(std::min(maxBytes + 1, std::max<std::size_t>(c.data.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, c.data.data() + got, c.data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return problem(S::Unreadable, std::strerror(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return tooLarge();
    c.data.resize(got);
    return c;
}

}  // namespace platform
