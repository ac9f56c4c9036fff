// The file names of the cross-promotion cache. A cached picture is named
// <app id>_<image name>_v<version>.png, and all three parts come from the downloaded list, so
// each part is made safe first: ordinary names stay exactly as they are, and anything that
// could leave the data folder or fail on a file system (a separator, "..", a control
// character or NUL, a leading dot, an overlong part) is replaced by a plain, stable name.
#pragma once

#include <string>
#include <string_view>

namespace promo {

class CacheFileName {
  public:
    // Longest part kept as it is, in bytes; a longer one is cut and told apart by a hash.
    static constexpr std::size_t kMaxPart = 64;

    static std::string forImage(std::string_view appId, std::string_view imageName,
                                std::string_view version);
    // One part: unchanged when it is ordinary; otherwise its safe characters (at most kMaxPart
    // bytes, whole UTF-8 characters), '~' and eight hex digits of a hash of the original, so
    // two different parts never share a name and the same part always gets the same one.
    static std::string part(std::string_view text);
};

}  // namespace promo
