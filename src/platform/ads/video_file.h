// A video ad's file while its clip lives: in an unnamed temporary file of the data folder where
// one can be made (and the disk keeps its reserve for saved state), so its bytes are the
// kernel's cache rather than the game's memory (14 MB for a 110 s ad); else in memory. Read at a
// position, so decoders on several threads never share a file offset. It never changes once
// made.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class VideoFile {
  public:
    explicit VideoFile(std::vector<std::uint8_t> bytes);
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    std::int64_t size() const { return size_; }
    // Up to n bytes from `at` into buf: how many, or AVERROR_EOF past the end, AVERROR(EIO).
    int read(std::int64_t at, std::uint8_t* buf, int n) const;

  private:
    std::vector<std::uint8_t> bytes_;  // when no temporary file could take them
    int fd_ = -1;
    std::int64_t size_ = 0;
};

}  // namespace platform
