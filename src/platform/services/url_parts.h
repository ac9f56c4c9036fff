// The parts of an address of the form scheme://authority/path?query#fragment, read the way
// browsers and libcurl read them, for the checks the game makes before it fetches or opens one
// (which host, which file). Nothing is decoded except by pathDecoded().
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct UrlParts {
    std::string scheme;  // lower case
    std::string host;    // lower case; an IPv6 literal keeps its brackets; may be empty (file:)
    int port = -1;       // -1 when the address names none
    std::string path;    // as written, from the first '/' on ("" when there is none)
    std::string query;   // after '?', without it
    std::string fragment;

    // Only addresses with "//" after the scheme; none for anything malformed: a control
    // character or space anywhere, a bad scheme, port or host character, a host with no
    // name (other than for file:), or a "%" not followed by two hex digits in the path.
    static std::optional<UrlParts> parse(std::string_view address);

    // The scheme of any address ("" when it has none: no colon, or a character a scheme cannot
    // hold before it), lower case. Also for addresses without "//" (mailto:).
    static std::string schemeOf(std::string_view address);

    // The path with %XX decoded; none when it would hold a NUL byte.
    std::optional<std::string> pathDecoded() const;
};

}  // namespace platform
