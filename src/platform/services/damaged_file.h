// Setting a damaged file of saved state aside: it is renamed to name.damaged-<n> (the first
// free n) beside itself, kept for a look later, so the game can start that state anew without
// losing what was there. Logs nothing; callers say what it means for them.
#pragma once

#include <filesystem>
#include <optional>

namespace platform {

class DamagedFile {
  public:
    // The new path, or none when the file could not be moved.
    static std::optional<std::filesystem::path> setAside(const std::filesystem::path& file);
};

}  // namespace platform
