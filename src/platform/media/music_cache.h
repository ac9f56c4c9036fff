// The music decoded once, kept as raw PCM in the device's format in the cache folder, so a
// looping theme is read back with a few large reads instead of being decoded again on every
// screen while it plays. One file per source, named by a hash of the source's contents and the
// format (a changed asset is decoded again; the file of its old contents is removed), written
// atomically, checked by its header and size when opened (a damaged one is removed and made
// again) and counted with the other caches. Off until a folder is set (the window runtime
// sets it; headless runs do not). An open file is read by the music worker only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace platform {

class MusicCache {
  public:
    ~MusicCache();
    MusicCache(const MusicCache&) = delete;
    MusicCache& operator=(const MusicCache&) = delete;

    // Where the files go; an empty path turns the cache off.
    static void setFolder(const std::filesystem::path& dir);
    static bool enabled();
    // The stored PCM of `source`, or null when there is none that is whole.
    static std::unique_ptr<MusicCache> open(const std::filesystem::path& source);
    // Decodes `source` whole into its file (a piece at a time, never whole in memory); false
    // when it could not be decoded or written. A source that could not be written is not
    // tried again in this run.
    static bool build(const std::filesystem::path& source);
    // The file `source` is kept in (tests), or empty when the cache is off.
    static std::filesystem::path fileFor(const std::filesystem::path& source);

    // Stereo frames in the file: the source's length at the device's rate.
    std::int64_t frames() const { return frames_; }
    // Up to `count` frames from `frame` on into `out`: how many, 0 at the end, -1 on an error.
    long read(std::int64_t frame, std::int16_t* out, long count) const;

  private:
    MusicCache(int fd, std::int64_t frames) : fd_(fd), frames_(frames) {}
    int fd_;
    std::int64_t frames_;
};

}  // namespace platform
