#include "platform/media/raster_transform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// Straight-alpha ARGB -> premultiplied, and back.
inline std::uint32_t premultiply(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 255) return p;
    std::uint32_t rb = ((p & 0xff00ff) * a + 0x800080) >> 8 & 0xff00ff;
    std::uint32_t g = ((p & 0x00ff00) * a + 0x008000) >> 8 & 0x00ff00;
    return a << 24 | rb | g;
}

inline std::uint32_t unpremultiply(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 255 || a == 0) return a ? p : 0;
    auto ch = [&](int sh) {
        return std::min<std::uint32_t>(255, (((p >> sh) & 255) * 255 + a / 2) / a);
    };
    return a << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}
// Narrows [x0, x1) to the output columns whose centre maps inside (-0.5, size + 0.5) along one
// picture axis, where that axis's coordinate is base + slope * (x + 0.5 - centre); a pixel of
// margin on each side, so that rounding never leaves out one the picture covers.
void coveredSpan(float base, float slope, int size, float centre, int& x0, int& x1) {
    if (std::abs(slope) < 1e-6f) {
        if (base <= -0.5f || base >= size + 0.5f) x1 = x0;
        return;
    }
    float a = (-0.5f - base) / slope, b = (size + 0.5f - base) / slope;
    if (a > b) std::swap(a, b);
    // In columns: x + 0.5 - centre lies in (a, b).
    const float lo = std::floor(a + centre - 0.5f) - 1, hi = std::ceil(b + centre - 0.5f) + 2;
    x0 = std::max(x0, static_cast<int>(std::max(lo, -1.f)));
    x1 = std::min(x1, static_cast<int>(std::min(hi, 1e8f)));
    x0 = std::max(x0, 0);
    if (x1 < x0) x1 = x0;
}
}  // namespace

SDL_Surface* RasterTransform::scaled(SDL_Surface* src, int w, int h, bool opaque) {
    // SDL's linear stretcher (vectorised), on premultiplied pixels so that transparent black
    // never darkens an edge, then back to straight alpha.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, src->format->format);
    if (!out) return nullptr;
    SDL_Surface* pre = opaque ? src : SDL_ConvertSurface(src, src->format, 0);
    if (!pre) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    auto rows = [](SDL_Surface* s, auto&& f) {
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                         y * s->pitch);
            for (int x = 0; x < s->w; ++x) row[x] = f(row[x]);
        }
    };
    if (!opaque) rows(pre, premultiply);
    bool ok = SDL_SoftStretchLinear(pre, nullptr, out, nullptr) == 0;
    if (pre != src) SDL_FreeSurface(pre);
    if (!ok) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    if (!opaque) rows(out, unpremultiply);
    return out;
}

void RasterTransform::turnedSize(int w, int h, float degrees, int& outW, int& outH) {
    float r = degrees * kDegToRad;
    float c = std::abs(std::cos(r)), s = std::abs(std::sin(r));
    outW = static_cast<int>(std::ceil(w * c + h * s - 1e-3f));
    outH = static_cast<int>(std::ceil(w * s + h * c - 1e-3f));
    // Same parity as the unturned size keeps the centre on the same pixel grid.
    if ((outW - w) % 2) ++outW;
    if ((outH - h) % 2) ++outH;
}

SDL_Surface* RasterTransform::apply(SDL_Surface* src, int w, int h, float degrees, bool flipX,
                                    bool flipY) {
    if (!src || w < 1 || h < 1 || src->w < 1 || src->h < 1) return nullptr;
    // The two layouts our textures come in: A (or unused), R, G, B from the top byte down.
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888 &&
        src->format->format != SDL_PIXELFORMAT_RGB888)
        return nullptr;
    const bool turned = std::fmod(std::abs(degrees), 360.f) > 1e-3f;
    const bool opaque = !SDL_ISPIXELFORMAT_ALPHA(src->format->format);
    if (!turned && !flipX && !flipY) return scaled(src, w, h, opaque);
    int ow = w, oh = h;
    if (turned) turnedSize(w, h, degrees, ow, oh);
    // Unturned, an opaque picture stays opaque and in its own layout (drawn as a copy).
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(
        0, ow, oh, 32,
        opaque && !turned ? src->format->format : std::uint32_t{SDL_PIXELFORMAT_ARGB8888});
    if (!out) return nullptr;
    const auto* in = static_cast<const std::uint8_t*>(src->pixels);
    // Samples clamp to the picture's edge pixels; its outline is smoothed by coverage instead,
    // and colours are mixed premultiplied, so transparent black never darkens an edge. Each
    // source pixel is premultiplied once, not for every sample of it.
    std::vector<std::uint32_t> pre(static_cast<std::size_t>(src->w) * src->h);
    for (int y = 0; y < src->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(in + y * src->pitch);
        for (int x = 0; x < src->w; ++x)
            pre[static_cast<std::size_t>(y) * src->w + x] =
                opaque ? row[x] | 0xff000000u : premultiply(row[x]);
    }
    auto texel = [&](int x, int y) -> std::uint32_t {
        x = std::clamp(x, 0, src->w - 1);
        y = std::clamp(y, 0, src->h - 1);
        return pre[static_cast<std::size_t>(y) * src->w + x];
    };
    // Inverse mapping: each output pixel centre back into the w x h picture, then its source.
    const float r = degrees * kDegToRad, cs = std::cos(r), sn = std::sin(r);
    const float sx = static_cast<float>(src->w) / w, sy = static_cast<float>(src->h) / h;
    const float ocx = ow * 0.5f, ocy = oh * 0.5f;
    for (int y = 0; y < oh; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) +
                                                     y * out->pitch);
        const float dy = y + 0.5f - ocy;
        // Only the pixels the turned picture can cover are sampled (the rest stay transparent,
        // as the new surface is): about half of a turned rectangle's box lies outside it.
        int x0 = 0, x1 = ow;
        coveredSpan(dy * sn + w * 0.5f, cs, w, ocx, x0, x1);
        coveredSpan(dy * cs + h * 0.5f, -sn, h, ocx, x0, x1);
        for (int x = x0; x < x1; ++x) {
            const float dx = x + 0.5f - ocx;
            // Undo the turn (clockwise on screen), then the mirroring and the scale.
            float ux = dx * cs + dy * sn + w * 0.5f, uy = -dx * sn + dy * cs + h * 0.5f;
            // How much of this pixel the picture covers, about its outline.
            float cover = std::clamp(std::min(ux, w - ux) + 0.5f, 0.f, 1.f) *
                          std::clamp(std::min(uy, h - uy) + 0.5f, 0.f, 1.f);
            if (cover <= 0) {
                row[x] = 0;
                continue;
            }
            if (flipX) ux = w - ux;
            if (flipY) uy = h - uy;
            float fx = ux * sx - 0.5f, fy = uy * sy - 0.5f;
            int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
            auto wx = static_cast<std::uint32_t>((fx - x0) * 256.f);
            auto wy = static_cast<std::uint32_t>((fy - y0) * 256.f);
            std::uint32_t p00 = texel(x0, y0), p10 = texel(x0 + 1, y0);
            std::uint32_t p01 = texel(x0, y0 + 1), p11 = texel(x0 + 1, y0 + 1);
            // Inside a flat colour (most of a drawn picture) the mix is that colour: the same
            // result as below, without the arithmetic.
            if (p00 == p10 && p00 == p01 && p00 == p11 &&
                (p00 == 0 || (cover >= 1 && p00 >> 24 == 255))) {
                row[x] = p00;
                continue;
            }
            std::uint32_t w00 = (256 - wx) * (256 - wy), w10 = wx * (256 - wy);
            std::uint32_t w01 = (256 - wx) * wy, w11 = wx * wy;
            auto k = static_cast<std::uint32_t>(cover * 256.f + 0.5f);
            std::uint32_t ch[4];
            for (int c = 0; c < 4; ++c) {
                int sh = 8 * c;
                std::uint32_t v = (((p00 >> sh) & 255) * w00 + ((p10 >> sh) & 255) * w10 +
                                   ((p01 >> sh) & 255) * w01 + ((p11 >> sh) & 255) * w11 + 32768) >>
                                  16;
                ch[c] = (v * k + 128) >> 8;  // premultiplied: coverage scales every channel
            }
            std::uint32_t a = ch[3];
            if (a == 0) {
                row[x] = 0;
                continue;
            }
            if (a < 255)  // back to straight alpha
                for (int c = 0; c < 3; ++c)
                    ch[c] = std::min<std::uint32_t>(255, (ch[c] * 255 + a / 2) / a);
            row[x] = a << 24 | ch[2] << 16 | ch[1] << 8 | ch[0];
        }
    }
    return out;
}

}  // namespace platform
