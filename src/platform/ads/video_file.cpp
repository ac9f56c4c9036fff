/*
 * Puts a video's bytes in an unnamed temporary file if all of them can be written there, else
 * keeps them in the vector. The constructor decides once, and fd_ tells read() which source to
 * use.
 */
#include "platform/ads/video_file.h"

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavutil/error.h>
}

#include "platform/services/cache_budget.h"
#include "platform/services/data_folder.h"

namespace platform {

VideoFile::VideoFile(std::vector<std::uint8_t> data) : bytes_(std::move(data)) {
    size_ = static_cast<std::int64_t>(bytes_.size());
    if (!CacheBudget::roomFor(bytes_.size())) return;
    int f = ::open(DataFolder::path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (f < 0) return;
    for (std::size_t at = 0; at < bytes_.size();) {
        ssize_t n = ::write(f, bytes_.data() + at, bytes_.size() - at);
        // bytes_ is still whole here, so a failed write simply leaves the video in memory.
        if (n <= 0) {
            ::close(f);
            return;
        }
        at += static_cast<std::size_t>(n);
    }
    fd_ = f;
    // Swapping with an empty vector releases the memory, which clear() would not do.
    std::vector<std::uint8_t>().swap(bytes_);
}

VideoFile::~VideoFile() {
    if (fd_ >= 0) ::close(fd_);
}

int VideoFile::read(std::int64_t at, std::uint8_t* buf, int n) const {
    if (at >= size_) return AVERROR_EOF;
    n = static_cast<int>(std::min<std::int64_t>(n, size_ - at));
    if (fd_ < 0) {
        std::memcpy(buf, bytes_.data() + at, static_cast<size_t>(n));
        return n;
    }
    ssize_t got = ::pread(fd_, buf, static_cast<size_t>(n), at);
    return got > 0 ? static_cast<int>(got) : got == 0 ? AVERROR_EOF : AVERROR(EIO);
}

}  // namespace platform
