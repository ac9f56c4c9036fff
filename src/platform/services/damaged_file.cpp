/*
 * Finds the first free numbered name beside a file and renames the file to it, giving up after 999
 * taken names or one failed rename.
 */
#include "platform/services/damaged_file.h"

#include <string>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

std::optional<fs::path> DamagedFile::setAside(const fs::path& file) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = file;
        aside += ".damaged-" + std::to_string(n);
        // symlink_status does not follow links, so even a dangling link counts as a taken name.
        if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
        fs::rename(file, aside, ec);
        if (!ec) return aside;
        break;
    }
    return std::nullopt;
}

}  // namespace platform
