/*
 * Cuts an address from left to right: scheme, authority up to the first '/', '?' or '#', then
 * fragment, query and path. parse() gives up at the first part that breaks a rule, so a result it
 * returns has passed them all. Escapes are only checked there, in host and path; pathDecoded()
 * later turns those of the path into bytes. Scheme and host come out in lower case, so callers can
 * compare them directly.
 */
#include "platform/services/url_parts.h"

#include <cctype>

namespace platform {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool wellEscaped(std::string_view s) {
    // Both digits must lie inside the text: "%41" passes because index 2 is below size 3, while
    // "%4" fails.
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '%' && (i + 2 >= s.size() || hexValue(s[i + 1]) < 0 || hexValue(s[i + 2]) < 0))
            return false;
    return true;
}

// A registered name (letters, digits, '-', '.', '_', '~', escapes and any non-ASCII byte of an
// international name) or a bracketed IPv6 literal.
bool validHost(std::string_view host) {
    if (host.starts_with('[')) {
        if (host.size() < 3 || !host.ends_with(']')) return false;
        for (char c : host.substr(1, host.size() - 2))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        return true;
    }
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '-' && c != '.' && c != '_' && c != '~' && c != '%' &&
            c < 0x80)
            return false;
    return wellEscaped(host);
}

}  // namespace

std::optional<UrlParts> UrlParts::parse(std::string_view address) {
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return std::nullopt;
    UrlParts parts;
    parts.scheme = schemeOf(address);
    if (parts.scheme.empty()) return std::nullopt;
    // lower() keeps the length, so the size of the scheme plus one also skips the colon in the
    // address as written.
    std::string_view rest = address.substr(parts.scheme.size() + 1);
    if (!rest.starts_with("//")) return std::nullopt;
    rest.remove_prefix(2);

    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);  // user:password is never looked at
    std::string_view host = authority;
    // Colons inside an IPv6 literal do not start a port, so "]:" is searched for there. In
    // "[::1]:80" it is found at 4; the step to 5 leaves the host "[::1]" and the port "80".
    size_t portAt = authority.starts_with('[') ? authority.find("]:") : authority.rfind(':');
    if (portAt != std::string_view::npos) {
        if (authority.starts_with('[')) ++portAt;
        host = authority.substr(0, portAt);
        std::string_view port = authority.substr(portAt + 1);
        if (!port.empty()) {
            if (port.size() > 5) return std::nullopt;
            int value = 0;
            for (char c : port) {
                if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
                value = value * 10 + (c - '0');
            }
            if (value > 65535) return std::nullopt;
            parts.port = value;
        }
    }
    if (!validHost(host)) return std::nullopt;
    parts.host = lower(host);
    if (parts.host.empty() && parts.scheme != "file") return std::nullopt;

    // The fragment is cut off first because it may hold a '?': "/a#b?c" has the fragment "b?c" and
    // no query.
    size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        parts.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        parts.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (!wellEscaped(rest)) return std::nullopt;
    parts.path = std::string(rest);
    return parts;
}

std::string UrlParts::schemeOf(std::string_view address) {
    size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(address[i]);
        if (!(std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'))))
            return {};
    }
    return lower(address.substr(0, colon));
}

std::optional<std::string> UrlParts::pathDecoded() const {
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && hexValue(path[i + 1]) >= 0 &&
            hexValue(path[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, a '/'. Skipping both digits decodes once only: "%2541"
            // becomes "%41".
            out += static_cast<char>(hexValue(path[i + 1]) * 16 + hexValue(path[i + 2]));
            i += 2;
        } else {
            out += path[i];
        }
    }
    if (out.find('\0') != std::string::npos) return std::nullopt;
    return out;
}

}  // namespace platform
