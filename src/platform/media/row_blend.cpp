/*
 * Blends rows of 32-bit pixels in integer arithmetic and checks at run time that SDL gives the
 * same result. blend sorts pixels by alpha and sends just the partly clear ones to blendPixel.
 * matchesSdl runs blend and SDL_BlitSurface over the same generated pixels, compares all 32 bits
 * of each, and keeps the answer for that pair of formats. A change to the arithmetic that departs
 * from SDL's makes matchesSdl answer false.
 */
#include "platform/media/row_blend.h"

#include <SDL.h>

#include <map>
#include <utility>
#include <vector>

namespace platform {
namespace {
// SDL's blend of one pixel: each channel (the top byte too, with a weight of 255) as
// (s * a >> 8) + (d * (255 - a) >> 8); a pixel fully opaque is copied, one fully clear leaves
// the target as it was.
inline std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    const std::uint32_t na = 255 - a;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
        // Each half is rounded down on its own, so 255 at alpha 128 over 255 gives 127 + 126 =
        // 253. The sum is at most 254, so it never carries into the next channel.
        out |= (((sc * a) >> 8) + ((dc * na) >> 8)) << shift;
    }
    return out | ((((a * 255) >> 8) + (((d >> 24) * na) >> 8)) << 24);
}
}  // namespace

void RowBlend::blend(const std::uint32_t* src, std::uint32_t* dst, int n) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t s = src[i];
        const std::uint32_t a = s >> 24;
        // Not just a shortcut: at alpha 0 the formula would turn a channel of 200 into 200 * 255
        // >> 8 = 199.
        if (a == 0) continue;
        dst[i] = a == 255 ? s : blendPixel(s, dst[i]);
    }
}

bool RowBlend::matchesSdl(std::uint32_t srcFormat, std::uint32_t dstFormat) {
    static std::map<std::pair<std::uint32_t, std::uint32_t>, bool> known;
    const auto key = std::make_pair(srcFormat, dstFormat);
    if (auto it = known.find(key); it != known.end()) return it->second;
    bool same = false;
    // Every alpha, each over a few colours on a few targets.
    constexpr int kW = 256, kH = 16;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, srcFormat);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, dstFormat);
    // A pair that fails here stays false, and that answer is kept as well.
    if (src && dst && !SDL_MUSTLOCK(src) && !SDL_MUSTLOCK(dst) && src->format->BytesPerPixel == 4 &&
        dst->format->BytesPerPixel == 4) {
        std::vector<std::uint32_t> expect(static_cast<std::size_t>(kW) * kH);
        std::uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int y = 0; y < kH; ++y) {
            auto* s = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(src->pixels) +
                                                       y * src->pitch);
            auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) +
                                                       y * dst->pitch);
            for (int x = 0; x < kW; ++x) {
                s[x] = static_cast<std::uint32_t>(x) << 24 | (next() >> 8);
                // Odd rows get an opaque target, even rows a top byte of 0.
                d[x] = (next() >> 8) | (y % 2 ? 0xff000000u : 0);
            }
            // Copied before the blit overwrites dst: both blends must start from the same target.
            for (int x = 0; x < kW; ++x) expect[static_cast<std::size_t>(y) * kW + x] = d[x];
            blend(s, &expect[static_cast<std::size_t>(y) * kW], kW);
        }
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        if (SDL_BlitSurface(src, nullptr, dst, nullptr) == 0) {
            same = true;
            for (int y = 0; same && y < kH; ++y) {
                auto* d = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(dst->pixels) + y * dst->pitch);
                for (int x = 0; same && x < kW; ++x)
                    same = d[x] == expect[static_cast<std::size_t>(y) * kW + x];
            }
        }
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    known[key] = same;
    return same;
}

}  // namespace platform
