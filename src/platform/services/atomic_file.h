// Writing a file so that a crash or a full disk never leaves it half written: the data goes to
// a temporary file in the same folder, is flushed to the disk, then renamed over the target.
// Readers see either the old contents or the new ones, never a mix.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

class AtomicFile {
  public:
    // True when the new contents are on disk. On failure the previous file is left as it was,
    // the temporary is removed and one warning is logged.
    static bool write(const std::filesystem::path& target, std::string_view data);
    // The same rename for a cache that can be made again: no wait for the disk (a write lost
    // in a power cut costs a redraw) and no warning (a full disk would give one per entry).
    static bool writeCache(const std::filesystem::path& target, std::string_view data);

  private:
    static bool write(const std::filesystem::path& target, std::string_view data, bool durable);
};

}  // namespace platform
