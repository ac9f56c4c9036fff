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

// Narrows [x0, x1) to output columns whose centre maps inside [0.5, size - 0.5] along one
// picture axis (see coveredSpan): pixels the picture covers whole, a column kept clear of
// either end so that rounding never lets in one it covers only in part.
void insideSpan(float base, float slope, int size, float centre, int& x0, int& x1) {
    const float lo = 0.5f, hi = size - 0.5f;
    if (hi < lo) {
        x1 = x0;
        return;
    }
    if (std::abs(slope) < 1e-6f) {
        if (base < lo + 1e-3f || base > hi - 1e-3f) x1 = x0;
        return;
    }
    float a = (lo - base) / slope, b = (hi - base) / slope;
    if (a > b) std::swap(a, b);
    const float first = std::ceil(a + centre - 0.5f) + 1, last = std::floor(b + centre - 0.5f) - 1;
    x0 = std::max(x0, static_cast<int>(std::clamp(first, -1.f, 1e8f)));
    x1 = std::min(x1, static_cast<int>(std::clamp(last + 1, -1.f, 1e8f)));
    if (x1 < x0) x1 = x0;
}

// Two channels of a pixel in the low bytes of two 32-bit lanes: red and blue, alpha and green.
inline std::uint64_t redBlue(std::uint32_t p) {
    return static_cast<std::uint64_t>(p & 0xff0000) << 16 | (p & 0xff);
}
inline std::uint64_t alphaGreen(std::uint32_t p) {
    return static_cast<std::uint64_t>(p >> 24) << 32 | ((p >> 8) & 0xff);
}

// The bilinear mix of four premultiplied pixels, weights wx, wy in 256ths towards the second
// column and row, scaled by the coverage k (256ths), back in straight alpha. Two channels are
// mixed at once in 32-bit lanes (each sum stays below 2^24).
inline std::uint32_t mix(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11,
                         std::uint32_t wx, std::uint32_t wy, std::uint32_t k) {
    // Inside a flat colour (most of a drawn picture) the mix is that colour: the same result
    // as below, without the arithmetic.
    if (p00 == p10 && p00 == p01 && p00 == p11 && (p00 == 0 || (k >= 256 && p00 >> 24 == 255)))
        return p00;
    const std::uint64_t w00 = (256 - wx) * (256 - wy), w10 = wx * (256 - wy);
    const std::uint64_t w01 = (256 - wx) * wy, w11 = wx * wy;
    constexpr std::uint64_t kHalf = 0x0000800000008000ull, kLanes = 0x000000ff000000ffull;
    const std::uint64_t rb = (redBlue(p00) * w00 + redBlue(p10) * w10 + redBlue(p01) * w01 +
                              redBlue(p11) * w11 + kHalf) >>
                                 16 &
                             kLanes;
    const std::uint64_t ag = (alphaGreen(p00) * w00 + alphaGreen(p10) * w10 +
                              alphaGreen(p01) * w01 + alphaGreen(p11) * w11 + kHalf) >>
                                 16 &
                             kLanes;
    std::uint32_t ch[4] = {
        static_cast<std::uint32_t>(rb & 255), static_cast<std::uint32_t>(ag & 255),
        static_cast<std::uint32_t>(rb >> 32), static_cast<std::uint32_t>(ag >> 32)};
    if (k < 256)  // premultiplied: coverage scales every channel
        for (auto& c : ch) c = (c * k + 128) >> 8;
    const std::uint32_t a = ch[3];
    if (a == 0) return 0;
    if (a < 255)  // back to straight alpha
        for (int c = 0; c < 3; ++c) ch[c] = std::min<std::uint32_t>(255, (ch[c] * 255 + a / 2) / a);
    return a << 24 | ch[2] << 16 | ch[1] << 8 | ch[0];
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

SDL_Surface* RasterTransform::tinted(SDL_Surface* s, std::uint32_t rgba) {
    if (!s) return nullptr;
    const std::uint32_t mr = rgba >> 24, mg = (rgba >> 16) & 255, mb = (rgba >> 8) & 255,
                        ma = rgba & 255;
    bool alpha = SDL_ISPIXELFORMAT_ALPHA(s->format->format);
    if (!alpha && ma != 255) {
        SDL_Surface* with = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!with) return nullptr;
        s = with;
        alpha = true;
    }
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888 &&
        s->format->format != SDL_PIXELFORMAT_RGB888) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    for (int y = 0; y < s->h; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = alpha ? ((p >> 24) * ma) / 255 : 255;
            row[x] = a << 24 | (((p >> 16) & 255) * mr) / 255 << 16 |
                     (((p >> 8) & 255) * mg) / 255 << 8 | ((p & 255) * mb) / 255;
        }
    }
    return s;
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
    int ow = 0, oh = 0;
    std::uint32_t format = 0;
    if (!outputOf(src, w, h, degrees, ow, oh, format)) return nullptr;
    if (!(std::fmod(std::abs(degrees), 360.f) > 1e-3f) && !flipX && !flipY)
        return scaled(src, w, h, !SDL_ISPIXELFORMAT_ALPHA(src->format->format));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, format);
    if (out && !applyInto(src, w, h, degrees, flipX, flipY, out)) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

bool RasterTransform::outputOf(SDL_Surface* src, int w, int h, float degrees, int& ow, int& oh,
                               std::uint32_t& format) {
    if (!src || w < 1 || h < 1 || src->w < 1 || src->h < 1) return false;
    // The two layouts our textures come in: A (or unused), R, G, B from the top byte down.
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888 &&
        src->format->format != SDL_PIXELFORMAT_RGB888)
        return false;
    const bool turned = std::fmod(std::abs(degrees), 360.f) > 1e-3f;
    ow = w, oh = h;
    if (turned) turnedSize(w, h, degrees, ow, oh);
    // Unturned, an opaque picture stays opaque and in its own layout (drawn as a copy).
    format = !turned ? src->format->format : std::uint32_t{SDL_PIXELFORMAT_ARGB8888};
    return true;
}

bool RasterTransform::applyInto(SDL_Surface* src, int w, int h, float degrees, bool flipX,
                                bool flipY, SDL_Surface* out) {
    int ow = 0, oh = 0;
    std::uint32_t format = 0;
    if (!outputOf(src, w, h, degrees, ow, oh, format) || !out || out->w != ow || out->h != oh ||
        out->format->format != format || SDL_MUSTLOCK(out))
        return false;
    const bool opaque = !SDL_ISPIXELFORMAT_ALPHA(src->format->format);
    const auto* in = static_cast<const std::uint8_t*>(src->pixels);
    // Samples clamp to the picture's edge pixels; its outline is smoothed by coverage instead,
    // and colours are mixed premultiplied, so transparent black never darkens an edge. Each
    // source pixel is premultiplied once, not for every sample of it, into a copy with a
    // border of one pixel repeating the edge ones: a sample inside the picture needs no clamp.
    const int sw = src->w, sh = src->h, pw = sw + 2;
    std::vector<std::uint32_t> pre(static_cast<std::size_t>(pw) * (sh + 2));
    for (int y = 0; y < sh; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(in + y * src->pitch);
        std::uint32_t* to = &pre[static_cast<std::size_t>(y + 1) * pw + 1];
        for (int x = 0; x < sw; ++x) to[x] = opaque ? row[x] | 0xff000000u : premultiply(row[x]);
        to[-1] = to[0];
        to[sw] = to[sw - 1];
    }
    std::copy_n(&pre[static_cast<std::size_t>(pw)], pw, pre.begin());
    std::copy_n(&pre[static_cast<std::size_t>(sh) * pw], pw,
                &pre[static_cast<std::size_t>(sh + 1) * pw]);
    auto texel = [&](int x, int y) -> const std::uint32_t* {
        x = std::clamp(x, -1, sw);
        y = std::clamp(y, -1, sh);
        return &pre[static_cast<std::size_t>(y + 1) * pw + x + 1];
    };
    // Inverse mapping: each output pixel centre back into the w x h picture, then its source.
    const float r = degrees * kDegToRad, cs = std::cos(r), sn = std::sin(r);
    const float sx = static_cast<float>(sw) / w, sy = static_cast<float>(sh) / h;
    const float ocx = ow * 0.5f, ocy = oh * 0.5f;
    // Where the picture covers an output pixel only in part (about its outline): coverage.
    auto edge = [&](int x, float dy) -> std::uint32_t {
        const float dx = x + 0.5f - ocx;
        // Undo the turn (clockwise on screen), then the mirroring and the scale.
        float ux = dx * cs + dy * sn + w * 0.5f, uy = -dx * sn + dy * cs + h * 0.5f;
        // How much of this pixel the picture covers, about its outline.
        float cover = std::clamp(std::min(ux, w - ux) + 0.5f, 0.f, 1.f) *
                      std::clamp(std::min(uy, h - uy) + 0.5f, 0.f, 1.f);
        if (cover <= 0) return 0;
        if (flipX) ux = w - ux;
        if (flipY) uy = h - uy;
        float fx = ux * sx - 0.5f, fy = uy * sy - 0.5f;
        int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        auto wx = static_cast<std::uint32_t>((fx - x0) * 256.f);
        auto wy = static_cast<std::uint32_t>((fy - y0) * 256.f);
        return mix(*texel(x0, y0), *texel(x0 + 1, y0), *texel(x0, y0 + 1), *texel(x0 + 1, y0 + 1),
                   wx, wy, static_cast<std::uint32_t>(cover * 256.f + 0.5f));
    };
    for (int y = 0; y < oh; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) +
                                                     y * out->pitch);
        const float dy = y + 0.5f - ocy;
        // Only the pixels the turned picture can cover are sampled (the rest are transparent):
        // about half of a turned rectangle's box lies outside it.
        int x0 = 0, x1 = ow;
        coveredSpan(dy * sn + w * 0.5f, cs, w, ocx, x0, x1);
        coveredSpan(dy * cs + h * 0.5f, -sn, h, ocx, x0, x1);
        std::fill(row, row + x0, 0u);
        std::fill(row + x1, row + ow, 0u);
        // Inside the outline (covered whole): the sample point moves by the same step from
        // one pixel to the next, in fixed point, and each sample is four reads.
        int i0 = x0, i1 = x1;
        insideSpan(dy * sn + w * 0.5f, cs, w, ocx, i0, i1);
        insideSpan(dy * cs + h * 0.5f, -sn, h, ocx, i0, i1);
        if (i0 >= i1) i0 = i1 = x1;
        for (int x = x0; x < i0; ++x) row[x] = edge(x, dy);
        if (i0 < i1) {
            const double dx = i0 + 0.5 - static_cast<double>(ocx);
            double ux = dx * cs + dy * sn + w * 0.5, uy = -dx * sn + dy * cs + h * 0.5;
            double stepX = cs * sx, stepY = -sn * sy;
            if (flipX) ux = w - ux, stepX = -stepX;
            if (flipY) uy = h - uy, stepY = -stepY;
            auto fixed = [](double v) {
                return static_cast<std::int64_t>(std::llround(v * 65536));
            };
            std::int64_t fx = fixed(ux * sx - 0.5), fy = fixed(uy * sy - 0.5);
            const std::int64_t dfx = fixed(stepX), dfy = fixed(stepY);
            const std::uint32_t* base = pre.data() + pw + 1;
            for (int x = i0; x < i1; ++x, fx += dfx, fy += dfy) {
                // Clamped a column or row short of the far border, so the pixel after it is
                // in the copy (and the same as the edge one there).
                const int ix = std::clamp(static_cast<int>(fx >> 16), -1, sw - 1);
                const int iy = std::clamp(static_cast<int>(fy >> 16), -1, sh - 1);
                const std::uint32_t* p = base + static_cast<std::ptrdiff_t>(iy) * pw + ix;
                row[x] =
                    mix(p[0], p[1], p[pw], p[pw + 1], static_cast<std::uint32_t>(fx >> 8) & 255,
                        static_cast<std::uint32_t>(fy >> 8) & 255, 256);
            }
        }
        for (int x = std::max(i1, x0); x < x1; ++x) row[x] = edge(x, dy);
    }
    return true;
}

}  // namespace platform
