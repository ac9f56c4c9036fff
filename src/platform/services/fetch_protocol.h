// What the game and its fetch helper (src/fetch, littleparrot-fetch) say to each other over two
// pipes. The game writes one text line per request; the helper answers with binary records.
//
//   game -> helper   "G <id> <maxBody> <connectMs> <totalMs> <maxRedirects> <url>\n"  fetch
//                    "C <id>\n"                                                     cancel
//   helper -> game   header {u32 id, u8 kind, u32 length} + length bytes:
//                    kProgress  a float 0..1
//                    kBody      the next piece of the body
//                    kDone      i32 HTTP status, u8 flags (kOk, kTooLarge), then the error text
//
// Both ends are this same build on the same machine, so numbers travel in the machine's order.
// Addresses never hold spaces or control characters (the web layer refuses those before).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace platform::fetch {

constexpr char kProgress = 'P';
constexpr char kBody = 'B';
constexpr char kDone = 'D';
constexpr std::uint8_t kOk = 1;        // the transfer ended without error (any status)
constexpr std::uint8_t kTooLarge = 2;  // stopped: the body went over maxBody
constexpr std::size_t kHeaderBytes = 9;
// No record is larger: bodies come in pieces of at most this.
constexpr std::uint32_t kMaxRecord = 64 * 1024;

inline void appendHeader(std::string& out, std::uint32_t id, char kind, std::uint32_t length) {
    char header[kHeaderBytes];
    std::memcpy(header, &id, 4);
    header[4] = kind;
    std::memcpy(header + 5, &length, 4);
    out.append(header, kHeaderBytes);
}

struct RecordHeader {
    std::uint32_t id;
    char kind;
    std::uint32_t length;
};

inline RecordHeader readHeader(const char* p) {
    RecordHeader h;
    std::memcpy(&h.id, p, 4);
    h.kind = p[4];
    std::memcpy(&h.length, p + 5, 4);
    return h;
}

}  // namespace platform::fetch
