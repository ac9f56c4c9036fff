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
    // sync false (caches): the same rename, without waiting for the disk; after a crash the
    // file may be missing or empty, which a cache reader refuses and fetches again. A busy disk
    // can hold a sync for seconds, too long for a frame.
    static bool write(const std::filesystem::path& target, std::string_view data, bool sync = true);
};

}  // namespace platform
