// Where the built-in assets live, and resolving a resource path (no extension) to a file.
// "audio/questions/how-many" with extensions {".ogg", ".wav"} finds
// <root>/audio/questions/how-many.ogg. The root is, in order: the LP_ASSET_DIR environment
// variable, "assets" beside the executable or one folder up, the installed share/littleparrot
// found relative to the executable, the source tree's assets folder.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Assets {
  public:
    static const std::filesystem::path& root();
    static void setRoot(std::filesystem::path root);
    // The first existing file for path + one of the extensions, or none. Paths that try to
    // leave the asset folder ("..", absolute paths) give none.
    static std::optional<std::filesystem::path> resolve(std::string_view path,
                                                        std::initializer_list<const char*> exts);
    // The folder of the running program (empty when the system will not say): what an
    // install places beside or relative to it (assets, helpers) is found from here.
    static std::filesystem::path programDir();
};

}  // namespace platform
