/*
 * Checks, decodes, shrinks and encodes PNG and JPEG pictures. Untrusted bytes first meet
 * withinLimits, which holds the byte count and the size declared in the header against the limits
 * before any pixel memory is taken. check() and decode() then walk the file's structure to see
 * that it is whole, and decode() goes on to SDL_image and copies the result into tightly packed
 * RGBA rows. encodePng works the other way, through an SDL stream that grows a vector. markWhole
 * and wholeSize write and read a small extra PNG chunk that carries a second size.
 */
#include "platform/services/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "platform/services/image_surface.h"
#include "platform/services/settings.h"

namespace platform {
namespace {

// An SDL write stream that appends to a vector, so PNG encoding needs no size guess.
struct GrowingBuffer {
    // The stream keeps only a pointer to out, so the vector must outlive it and must not be moved
    // meanwhile.
    static SDL_RWops* open(std::vector<std::uint8_t>& out) {
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) return nullptr;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &out;
        rw->hidden.unknown.data2 = nullptr;  // write position
        rw->size = [](SDL_RWops* ctx) -> Sint64 { return static_cast<Sint64>(buffer(ctx).size()); };
        rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
            Sint64 base = whence == RW_SEEK_SET   ? 0
                          : whence == RW_SEEK_CUR ? position(ctx)
                                                  : static_cast<Sint64>(buffer(ctx).size());
            Sint64 to = base + offset;
            if (to < 0) return -1;
            // A position past the end is allowed; the next write fills the gap with zeros when it
            // resizes.
            setPosition(ctx, to);
            return to;
        };
        rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        // Overwrites from the current position and grows the vector only for what sticks out: 4
        // bytes written at position 8 of a 10-byte buffer make it 12 long. The return value counts
        // items, not bytes, as SDL expects.
        rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t n) -> size_t {
            auto& buf = buffer(ctx);
            size_t bytes = size * n;
            size_t at = static_cast<size_t>(position(ctx));
            if (buf.size() < at + bytes) buf.resize(at + bytes);
            std::memcpy(buf.data() + at, p, bytes);
            setPosition(ctx, static_cast<Sint64>(at + bytes));
            return n;
        };
        rw->close = [](SDL_RWops* ctx) -> int {
            // Frees only the stream; the bytes belong to the caller's vector.
            SDL_FreeRW(ctx);
            return 0;
        };
        return rw;
    }
    static std::vector<std::uint8_t>& buffer(SDL_RWops* ctx) {
        return *static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
    }
    // The position is kept as a number inside the data2 pointer itself, which is never
    // dereferenced, so the stream needs no state of its own to free.
    static Sint64 position(SDL_RWops* ctx) {
        return static_cast<Sint64>(reinterpret_cast<std::uintptr_t>(ctx->hidden.unknown.data2));
    }
    static void setPosition(SDL_RWops* ctx, Sint64 at) {
        ctx->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(at));
    }
};

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The bytes 00 00 01 2C give 300. The caller makes sure that n bytes can be read, and n is at most
// 4, or the first bytes would be shifted out.
std::uint32_t bigEndian(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// The CRC-32 of PNG chunks (type and data), as zlib computes it.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    // Entry i is the effect of one byte of value i, worked out bit by bit once, so the loop below
    // needs a single lookup per byte.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // CRC-32 starts from all ones and is inverted at the end; without both steps the result would
    // not match the values stored in PNG files.
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 255] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// PNG: the signature, then the IHDR chunk, whose first two fields are width and height.
std::optional<ImageSize> pngSize(std::span<const std::uint8_t> b, std::string& why) {
    // 8 bytes of signature, 4 of chunk length, 4 of type, then 4 each for width and height: the
    // width starts at byte 16, the height at 20, and 24 bytes hold them all.
    if (b.size() < 24) {
        why = "picture is cut short";
        return std::nullopt;
    }
    if (std::memcmp(b.data() + 12, "IHDR", 4) != 0 || bigEndian(b.data() + 8, 4) != 13) {
        why = "PNG picture has no header";
        return std::nullopt;
    }
    std::uint32_t w = bigEndian(b.data() + 16, 4), h = bigEndian(b.data() + 20, 4);
    // Anything over INT32_MAX would turn negative in the cast to int and slip under the size
    // limits.
    if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) {
        why = "PNG picture declares an impossible size";
        return std::nullopt;
    }
    return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

// Every chunk from the header to IEND lies inside the bytes, so libpng, reading the same
// lengths, never reads past the end; and there are few enough of them that a file made of
// damaged small chunks (a warning each) cannot keep the decoder busy.
// crc: also check each chunk's CRC (libpng does so as it decodes).
std::string pngChunksProblem(std::span<const std::uint8_t> b, bool crc = false) {
    constexpr int kMaxOtherChunks = 1024;  // real pictures have a handful besides IDAT
    std::size_t at = 8;
    int others = 0;
    // Each chunk has 12 bytes besides its data: length, type and CRC. The loop condition also
    // keeps the subtraction below from wrapping around.
    while (at + 12 <= b.size()) {
        std::uint32_t length = bigEndian(b.data() + at, 4);
        if (length > 0x7fffffffu) return "PNG picture is damaged";
        const std::uint8_t* type = b.data() + at + 4;
        if (b.size() - at - 12 < length) break;
        // The CRC covers the type and the data but not the length field, and is stored right after
        // the data.
        if (crc && crc32(type, length + 4) != bigEndian(type + 4 + length, 4))
            return "PNG picture is damaged";
        // Whatever follows IEND is ignored.
        if (std::memcmp(type, "IEND", 4) == 0) return {};
        // IDAT chunks are not counted, since a large picture may rightly be split into a great
        // many. IHDR does count as one of the others.
        if (std::memcmp(type, "IDAT", 4) != 0 && ++others > kMaxOtherChunks)
            return "PNG picture has too many chunks";
        // The IHDR chunk at 8 holds 13 bytes, so the next one starts at 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return "picture is cut short";
}

// JPEG: walk the marker segments to the first frame header (SOF0..SOF15 but DHT, JPG, DAC),
// which holds height then width. Scan data before it means there is no frame header.
std::optional<ImageSize> jpegSize(std::span<const std::uint8_t> b, std::string& why,
                                  std::size_t* frameAt = nullptr) {
    std::size_t at = 2;  // after SOI
    // Each round finds one marker and steps over its segment. Every read is guarded by a bounds
    // check, and running out of bytes leaves the loop for the "cut short" answer at the end.
    while (true) {
        while (at < b.size() && b[at] != 0xFF) ++at;  // stray bytes before a marker
        while (at < b.size() && b[at] == 0xFF) ++at;  // fill bytes
        if (at >= b.size()) break;
        std::uint8_t marker = b[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) {
            why = "JPEG picture has no frame header";
            return std::nullopt;
        }
        if (at + 2 > b.size()) break;
        // The length counts its own two bytes, so a value below 2 cannot be right.
        std::size_t length = bigEndian(b.data() + at, 2);
        if (length < 2) {
            why = "JPEG picture is damaged";
            return std::nullopt;
        }
        bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Length (2 bytes), sample precision (1), height (2) and width (2) make 7, which puts
            // the height at offset 3 and the width at 5.
            if (length < 7 || at + 7 > b.size()) break;
            int h = static_cast<int>(bigEndian(b.data() + at + 3, 2));
            int w = static_cast<int>(bigEndian(b.data() + at + 5, 2));
            // JPEG lets a frame header leave the height 0 and give it after the first scan; such
            // files are refused as well.
            if (w == 0 || h == 0) {
                why = "JPEG picture declares an impossible size";
                return std::nullopt;
            }
            // Points at the length field just behind the frame marker; jpegComplete searches from
            // there on.
            if (frameAt) *frameAt = at;
            return ImageSize{w, h};
        }
        // This may land past the end; the scans at the top of the loop then stop at once.
        at += length;
    }
    why = "picture is cut short";
    return std::nullopt;
}

// A JPEG is whole only with its end marker after the frame header: a transfer that stopped
// mid-body without a length decodes to grey rows, which must not pass for the picture. The
// coded data cannot hold the marker (a 0xFF there is followed by 0), and the end marker of a
// thumbnail sits before the frame header, inside its own segment.
bool jpegComplete(std::span<const std::uint8_t> b) {
    std::string why;
    std::size_t frame = 0;
    if (!jpegSize(b, why, &frame)) return false;
    // Searched from the back, because the marker is normally the last two bytes; extra bytes after
    // it do no harm. Stopping at frame + 2 keeps the search behind the frame marker and the index
    // from wrapping.
    for (std::size_t at = b.size(); at >= frame + 2; --at)
        if (b[at - 2] == 0xFF && b[at - 1] == 0xD9) return true;
    return false;
}

}  // namespace

// The checks made before any pixel is decoded: the byte count, then the declared size.
std::optional<ImageSize> ImageCodec::withinLimits(std::span<const std::uint8_t> bytes,
                                                  const ImageLimits& limits, std::string& why) {
    if (bytes.empty()) {
        why = "no picture data";
        return std::nullopt;
    }
    // decode() hands the byte count to SDL as an int, hence the second bound whatever the limits
    // say.
    if (bytes.size() > limits.maxBytes || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        why = "picture file too large: " + std::to_string(bytes.size()) + " bytes, at most " +
              std::to_string(limits.maxBytes);
        return std::nullopt;
    }
    auto size = declaredSize(bytes, &why);
    // Multiplied in 64 bits: 50000 x 50000 is already more than an int holds.
    if (size && (size->w > limits.maxSide || size->h > limits.maxSide ||
                 static_cast<std::int64_t>(size->w) * size->h > limits.maxPixels)) {
        why = "picture too large: " + std::to_string(size->w) + " x " + std::to_string(size->h) +
              " pixels, at most " + std::to_string(limits.maxPixels);
        return std::nullopt;
    }
    return size;
}

// Judges a picture without decoding it. No libpng run follows to verify the CRCs, so the chunk
// walk is asked to do it here.
std::optional<ImageSize> ImageCodec::check(std::span<const std::uint8_t> bytes,
                                           const ImageLimits& limits, std::string* error) {
    std::string why;
    auto size = withinLimits(bytes, limits, why);
    if (size && bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
        if (why = pngChunksProblem(bytes, true); !why.empty()) size.reset();
    } else if (size && !jpegComplete(bytes)) {
        why = "picture is cut short";
        size.reset();
    }
    if (!size && error) *error = why;
    return size;
}

ImageLimits ImageLimits::forDownloads() {
    ImageLimits defaults;
    ImageLimits l;
    // The upper bound is maxSide squared: withinLimits caps each side as well, so a larger pixel
    // limit would never come into play. maxSide itself keeps its default.
    l.maxPixels = static_cast<std::int64_t>(
        Settings::getFloat("images.maxPixels", static_cast<double>(defaults.maxPixels), 1,
                           static_cast<double>(defaults.maxSide) * defaults.maxSide));
    l.maxBytes = static_cast<std::size_t>(Settings::getFloat(
        "images.maxBytes", static_cast<double>(defaults.maxBytes), 1, 1024.0 * 1024 * 1024));
    return l;
}

std::optional<ImageSize> ImageCodec::declaredSize(std::span<const std::uint8_t> bytes,
                                                  std::string* error) {
    std::string why;
    std::optional<ImageSize> size;
    // The format is told from the leading bytes alone. For a JPEG these are the start marker and
    // the 0xFF of the next one.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
        size = pngSize(bytes, why);
    } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        size = jpegSize(bytes, why);
    } else {
        why = bytes.empty() ? "no picture data" : "not a PNG or JPEG picture";
    }
    if (!size && error) *error = why;
    return size;
}

std::optional<DecodedImage> ImageCodec::decode(std::span<const std::uint8_t> bytes,
                                               std::string* error) {
    return decode(bytes, ImageLimits::forDownloads(), error);
}

// The cheap checks come first, then the structure walk, then the real decoding. Each early return
// has to release what is open at that point: the stream before the load, the surface after it.
std::optional<DecodedImage> ImageCodec::decode(std::span<const std::uint8_t> bytes,
                                               const ImageLimits& limits, std::string* error) {
    auto failed = [&](std::string why) -> std::optional<DecodedImage> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string why;
    auto size = withinLimits(bytes, limits, why);
    if (!size) return failed(why);
    // The stream reads straight from the caller's bytes without copying them, so they must stay in
    // place until the load is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return failed(SDL_GetError());
    // Both tests put the stream back where it was, so the load starts at the first byte.
    const char* type = IMG_isPNG(rw) ? "PNG" : IMG_isJPG(rw) ? "JPG" : nullptr;
    if (!type) {
        SDL_RWclose(rw);
        return failed("not a PNG or JPEG picture");
    }
    // SDL_image hands libpng short reads unchecked (past the end it reads chunk after chunk of
    // nothing, forever), so a PNG is walked chunk by chunk up front.
    if (type[0] == 'P') {
        if (std::string why = pngChunksProblem(bytes); !why.empty()) {
            SDL_RWclose(rw);
            return failed(why);
        }
    } else if (!jpegComplete(bytes)) {
        SDL_RWclose(rw);
        return failed("picture is cut short");
    }
    // The 1 makes SDL_image close the stream whether or not the load succeeds; closing it again
    // below would free it twice.
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, type);
    if (!loaded) return failed(std::string("picture does not decode: ") + IMG_GetError());
    // RGBA32 means the bytes R, G, B, A in memory order on any machine, which is the layout
    // DecodedImage promises.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return failed(SDL_GetError());

    if (rgba->w != size->w || rgba->h != size->h) {  // the header we checked was not the one used
        SDL_FreeSurface(rgba);
        return failed("picture size does not match its header");
    }
    DecodedImage image;
    image.w = rgba->w;
    image.h = rgba->h;
    image.rgba.resize(static_cast<size_t>(image.w) * image.h * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    const size_t row = static_cast<size_t>(image.w) * 4;
    // SDL may pad its rows, so pitch can be more than w * 4. Copying row by row leaves the padding
    // out.
    for (int y = 0; y < image.h; ++y)
        std::memcpy(image.rgba.data() + y * row, src + static_cast<size_t>(y) * rgba->pitch, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

// Only ever shrinks: a size that already fits, or an empty size or box, comes back unchanged.
ImageSize ImageCodec::fittedSize(ImageSize size, int maxW, int maxH) {
    if (size.w <= 0 || size.h <= 0 || maxW <= 0 || maxH <= 0 || (size.w <= maxW && size.h <= maxH))
        return size;
    // The tighter side decides, which keeps the proportions: 800 x 400 into 200 x 200 gives
    // min(0.25, 0.5) = 0.25, so 200 x 100.
    double scale = std::min(static_cast<double>(maxW) / size.w, static_cast<double>(maxH) / size.h);
    // A very flat picture would round down to nothing: 1000 x 2 into 100 x 100 gives a height of
    // 0.2, raised to 1.
    return {std::clamp(static_cast<int>(size.w * scale), 1, maxW),
            std::clamp(static_cast<int>(size.h * scale), 1, maxH)};
}

// Each target pixel becomes the average of the block of source pixels it covers, so fine detail is
// blended instead of dropped.
DecodedImage ImageCodec::shrinkToFit(DecodedImage image, int maxW, int maxH) {
    if (image.empty() || maxW <= 0 || maxH <= 0 || (image.w <= maxW && image.h <= maxH))
        return image;
    const ImageSize size = fittedSize({image.w, image.h}, maxW, maxH);
    DecodedImage out;
    out.w = size.w;
    out.h = size.h;
    out.rgba.resize(static_cast<size_t>(out.w) * out.h * 4);
    for (int y = 0; y < out.h; ++y) {
        // Rows y0 up to but not including y1 belong to target row y. Shrinking 10 rows to 4 gives
        // 0-2, 2-5, 5-7 and 7-10: the blocks meet exactly, so each source row is used once. The
        // columns below work the same way.
        int y0 = static_cast<int>(static_cast<std::int64_t>(y) * image.h / out.h);
        // At least one row, so the pixel count n that is divided by below cannot be zero.
        int y1 =
            std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(y + 1) * image.h / out.h));
        for (int x = 0; x < out.w; ++x) {
            int x0 = static_cast<int>(static_cast<std::int64_t>(x) * image.w / out.w);
            int x1 = std::max(x0 + 1,
                              static_cast<int>(static_cast<std::int64_t>(x + 1) * image.w / out.w));
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p =
                    image.rgba.data() + (static_cast<size_t>(sy) * image.w + x0) * 4;
                for (int sx = x0; sx < x1; ++sx, p += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
            }
            auto n = static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(x1 - x0);
            std::uint8_t* d = out.rgba.data() + (static_cast<size_t>(y) * out.w + x) * 4;
            // Adding n / 2 rounds to the nearest value instead of down: a sum of 7 over 2 pixels
            // gives 4, not 3.
            for (int c = 0; c < 4; ++c) d[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

std::vector<std::uint8_t> ImageCodec::encodePng(const DecodedImage& image) {
    std::vector<std::uint8_t> out;
    SDL_Surface* surface = ImageSurface::create(image);
    if (!surface) return out;
    SDL_RWops* rw = GrowingBuffer::open(out);
    // The 1 closes the stream on failure too. A failed save may leave some bytes behind, so out is
    // cleared: the caller gets a complete PNG or an empty vector.
    if (!rw || IMG_SavePNG_RW(surface, rw, 1) != 0) out.clear();
    SDL_FreeSurface(surface);
    return out;
}

namespace {
// The case of each letter carries these flags, so the spelling matters. Decoders that do not know
// an ancillary chunk skip it.
constexpr char kWholeChunk[] = "lpWh";           // ancillary, private, safe to copy
// 33 bytes. IHDR must be the first chunk, so this is the earliest place another may go.
constexpr std::size_t kHeaderEnd = 8 + 12 + 13;  // the signature and IHDR

// The reverse of bigEndian for four bytes, filled from the last one: 300 becomes 00 00 01 2C.
void putBigEndian(std::uint8_t* p, std::uint32_t v) {
    for (int i = 3; i >= 0; --i, v >>= 8) p[i] = static_cast<std::uint8_t>(v);
}
}  // namespace

// Bytes that are not a PNG and sizes that are not positive are left alone. An earlier mark is not
// replaced, but the new one goes in front of it, and wholeSize takes the first.
void ImageCodec::markWhole(std::vector<std::uint8_t>& png, ImageSize whole) {
    if (png.size() < kHeaderEnd || std::memcmp(png.data(), kPngSignature, 8) != 0 || whole.w <= 0 ||
        whole.h <= 0)
        return;
    // Length, type, two 4-byte numbers and the CRC: 20 bytes in all.
    std::uint8_t chunk[4 + 4 + 8 + 4];
    putBigEndian(chunk, 8);
    std::memcpy(chunk + 4, kWholeChunk, 4);
    putBigEndian(chunk + 8, static_cast<std::uint32_t>(whole.w));
    putBigEndian(chunk + 12, static_cast<std::uint32_t>(whole.h));
    // Taken over the type and the 8 data bytes, 12 in all, so the length field is left out.
    putBigEndian(chunk + 16, crc32(chunk + 4, 12));
    png.insert(png.begin() + kHeaderEnd, std::begin(chunk), std::end(chunk));
}

std::optional<ImageSize> ImageCodec::wholeSize(std::span<const std::uint8_t> png) {
    // Written right after the header; the first chunks are all that is looked at.
    std::size_t at = 8;
    for (int chunks = 0; chunks < 8 && at + 12 <= png.size(); ++chunks) {
        const std::uint32_t length = bigEndian(png.data() + at, 4);
        const std::uint8_t* type = png.data() + at + 4;
        if (length > png.size() - at - 12) break;
        // markWhole inserts its chunk ahead of the pixel data, so there is no point in looking
        // further.
        if (std::memcmp(type, "IDAT", 4) == 0) break;
        // The length is tested before the CRC, so the sum runs over 12 bytes at most.
        if (std::memcmp(type, kWholeChunk, 4) == 0 && length == 8 &&
            crc32(type, length + 4) == bigEndian(type + 4 + length, 4)) {
            ImageSize whole{static_cast<int>(bigEndian(type + 4, 4)),
                            static_cast<int>(bigEndian(type + 8, 4))};
            // A stored number above INT32_MAX comes out negative here and is turned down along
            // with zero.
            if (whole.w > 0 && whole.h > 0) return whole;
            break;
        }
        at += 12 + length;
    }
    return std::nullopt;
}

}  // namespace platform
