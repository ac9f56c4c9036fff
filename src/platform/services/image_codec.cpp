#include "platform/services/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/services/image_surface.h"

namespace platform {
namespace {

// An SDL write stream that appends to a vector, so PNG encoding needs no size guess.
struct GrowingBuffer {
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
            setPosition(ctx, to);
            return to;
        };
        rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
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
            SDL_FreeRW(ctx);
            return 0;
        };
        return rw;
    }
    static std::vector<std::uint8_t>& buffer(SDL_RWops* ctx) {
        return *static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
    }
    static Sint64 position(SDL_RWops* ctx) {
        return static_cast<Sint64>(reinterpret_cast<std::uintptr_t>(ctx->hidden.unknown.data2));
    }
    static void setPosition(SDL_RWops* ctx, Sint64 at) {
        ctx->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(at));
    }
};

}  // namespace

std::optional<DecodedImage> ImageCodec::decode(std::span<const std::uint8_t> bytes,
                                               std::string* error) {
    auto failed = [&](std::string why) -> std::optional<DecodedImage> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty()) return failed("no picture data");
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return failed("picture too large");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return failed(SDL_GetError());
    const char* type = IMG_isPNG(rw) ? "PNG" : IMG_isJPG(rw) ? "JPG" : nullptr;
    if (!type) {
        SDL_RWclose(rw);
        return failed("not a PNG or JPEG picture");
    }
    // SDL_image hands libpng short reads unchecked, so a cut-off PNG is refused up front.
    static constexpr std::uint8_t kEnd[] = {'I', 'E', 'N', 'D'};
    if (type[0] == 'P' &&
        std::search(bytes.begin(), bytes.end(), std::begin(kEnd), std::end(kEnd)) == bytes.end()) {
        SDL_RWclose(rw);
        return failed("picture is cut short");
    }
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, type);
    if (!loaded) return failed(std::string("picture does not decode: ") + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return failed(SDL_GetError());

    DecodedImage image;
    image.w = rgba->w;
    image.h = rgba->h;
    image.rgba.resize(static_cast<size_t>(image.w) * image.h * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    const size_t row = static_cast<size_t>(image.w) * 4;
    for (int y = 0; y < image.h; ++y)
        std::memcpy(image.rgba.data() + y * row, src + static_cast<size_t>(y) * rgba->pitch, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

std::vector<std::uint8_t> ImageCodec::encodePng(const DecodedImage& image) {
    std::vector<std::uint8_t> out;
    SDL_Surface* surface = ImageSurface::create(image);
    if (!surface) return out;
    SDL_RWops* rw = GrowingBuffer::open(out);
    if (!rw || IMG_SavePNG_RW(surface, rw, 1) != 0) out.clear();
    SDL_FreeSurface(surface);
    return out;
}

}  // namespace platform
