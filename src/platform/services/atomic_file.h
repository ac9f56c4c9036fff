// Writing a file so that a crash or a full disk never leaves it half written: the data goes to
// a temporary file in the same folder, is flushed to the disk, then renamed over the target.
// Readers see either the old contents or the new ones, never a mix.
#pragma once

#include <filesystem>
#include <functional>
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

    // The same for contents made a piece at a time, too large to hold whole (a decoded sound):
    // `fill` hands each piece to `put` (false when the disk refused it) and returns false to
    // give the file up; either way nothing is left behind.
    using Put = std::function<bool(std::string_view piece)>;
    using Fill = std::function<bool(const Put& put)>;
    static bool writeInPieces(const std::filesystem::path& target, const Fill& fill,
                              bool sync = true);

    // The same, for a file that must never replace another (a file saved for the user):
    // `name(n)` gives the n-th name to try (n from 1, all in one folder), asked for each in
    // turn; the file is put in place under a name only if nothing is there at that moment, so
    // a file that appeared since the name was chosen is left as it is and the next name is
    // tried (an empty name: no more to try). The name written, or empty on failure (logged).
    static std::filesystem::path writeNew(const std::function<std::filesystem::path(int n)>& name,
                                          std::string_view data);
};

}  // namespace platform
