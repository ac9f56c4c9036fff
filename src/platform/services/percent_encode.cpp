/*
 * Works byte by byte, so a UTF-8 character of several bytes becomes as many %XX groups.
 */
#include "platform/services/percent_encode.h"

namespace platform {

std::string percentEncode(std::string_view text, std::string_view keep) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') ||
                           keep.find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high half comes first: byte 0x2F splits into 2 and 15, which gives "2F".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace platform
