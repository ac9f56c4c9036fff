// The persistent data folder: where saves, preferences and caches live between runs.
// It is the user's XDG data folder for the app ($XDG_DATA_HOME/littleparrot, else
// ~/.local/share/littleparrot; SDL's preference path on other systems) unless the app sets an
// override (--data-dir). The folder is created on first use.
//
// File operations take plain file names, often built from downloaded data, so a name with a
// separator, "." or "..", a control character or an absolute path is refused and logged; nothing
// here can reach outside the folder.
//
// Reads take only regular files up to a size cap (see RegularFile): a directory, FIFO or device
// in place of a file, or a file that cannot be read, is logged once and read as nothing. On
// first use of a folder, temporaries that a killed write left behind (".name.tmp-XXXXXX",
// older than a minute) are removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/regular_file.h"

namespace platform {

class DataFolder {
  public:
    // The folder in use, created when missing.
    static std::filesystem::path path();
    // Use dir instead of the user's folder; an empty path goes back to the default.
    static void setOverride(std::filesystem::path dir);

    // A name that stays inside the folder: not empty, no '/' or '\\', not "." or "..",
    // no control characters.
    static bool isSafeName(std::string_view name);

    // Above the download limit (8 MiB), so any cached download fits.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

    static bool exists(std::string_view name);
    // The file with its status, logging nothing: for callers that handle each case themselves.
    static FileContents read(std::string_view name, std::size_t maxBytes = kMaxFileBytes);
    // The whole file, or none when it is missing or cannot be read (the latter logged).
    static std::optional<std::string> readText(std::string_view name);
    static std::optional<std::vector<std::uint8_t>> readBytes(std::string_view name);
    // Atomic (see AtomicFile): the previous contents survive a failed write.
    static bool writeText(std::string_view name, std::string_view text);
    static bool writeBytes(std::string_view name, std::span<const std::uint8_t> bytes);
    // A cache file: atomic too, but not synced to the disk (see AtomicFile::write).
    static bool writeCache(std::string_view name, std::span<const std::uint8_t> bytes);
    // True when the file is gone afterwards (also when it was never there).
    static bool remove(std::string_view name);
};

}  // namespace platform
