#include "promo/cache_file_name.h"

#include <cstdint>
#include <cstdio>

namespace promo {
namespace {

bool safeByte(unsigned char c) {
    return c >= 0x20 && c != 0x7f && c != '/' && c != '\\' && c != '~';
}

// 32-bit FNV-1a: small, stable across runs and machines.
std::uint32_t hash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

bool ordinary(std::string_view text) {
    if (text.empty()) return true;  // "App__v7.png" is a plain file name
    if (text.size() > CacheFileName::kMaxPart) return false;
    // A leading dot would hide the file or, alone, name a folder.
    if (text.front() == '.') return false;
    for (unsigned char c : text)
        if (!safeByte(c)) return false;
    return true;
}

}  // namespace

std::string CacheFileName::part(std::string_view text) {
    if (ordinary(text)) return std::string(text);
    std::string kept;
    for (unsigned char c : text) {
        if (kept.size() >= kMaxPart) break;
        if (safeByte(c) && !(kept.empty() && c == '.')) kept += static_cast<char>(c);
    }
    // Cutting may split a UTF-8 character: drop its leading bytes too.
    if (kept.size() >= kMaxPart) {
        size_t end = kept.size();
        size_t lead = end;
        while (lead > 0 && (static_cast<unsigned char>(kept[lead - 1]) & 0xC0) == 0x80) --lead;
        if (lead > 0 && static_cast<unsigned char>(kept[lead - 1]) >= 0xC0) {
            unsigned char first = static_cast<unsigned char>(kept[lead - 1]);
            size_t need = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
            if (end - (lead - 1) < need) kept.resize(lead - 1);
        }
    }
    char tag[16];
    std::snprintf(tag, sizeof tag, "~%08x", static_cast<unsigned>(hash(text)));
    return kept + tag;
}

std::string CacheFileName::forImage(std::string_view appId, std::string_view imageName,
                                    std::string_view version) {
    return part(appId) + "_" + part(imageName) + "_v" + part(version) + ".png";
}

}  // namespace promo
