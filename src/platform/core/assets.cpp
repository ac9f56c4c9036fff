#include "platform/core/assets.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <system_error>

// Where an install puts the assets, relative to the installed binary (set by the build).
#ifndef LP_INSTALLED_ASSET_DIR
#define LP_INSTALLED_ASSET_DIR "../share/littleparrot"
#endif

namespace platform {
namespace fs = std::filesystem;
namespace {

fs::path& rootStore() {
    static fs::path r;
    return r;
}

fs::path findRoot() {
    if (const char* env = std::getenv("LP_ASSET_DIR"); env && *env) return env;
    auto dir = Assets::programDir();
    // Beside the binary or one up (a build folder), then the installed copy found from the
    // binary's own place, so a moved prefix still finds its assets.
    for (auto candidate : {dir / "assets", dir.parent_path() / "assets",
                           (dir / LP_INSTALLED_ASSET_DIR).lexically_normal()}) {
        std::error_code ec;
        if (fs::is_directory(candidate, ec)) return candidate;
    }
#ifdef LP_SOURCE_ASSET_DIR
    return LP_SOURCE_ASSET_DIR;
#else
    return "assets";
#endif
}

}  // namespace

fs::path Assets::programDir() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

const fs::path& Assets::root() {
    if (rootStore().empty()) rootStore() = findRoot();
    return rootStore();
}

void Assets::setRoot(fs::path root) {
    rootStore() = std::move(root);
}

std::optional<fs::path> Assets::resolve(std::string_view path,
                                        std::initializer_list<const char*> exts) {
    fs::path rel(path);
    if (path.empty() || rel.is_absolute()) return std::nullopt;
    for (auto& part : rel)
        if (part == "..") return std::nullopt;
    for (const char* ext : exts) {
        fs::path p = root() / rel;
        p += ext;
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

}  // namespace platform
