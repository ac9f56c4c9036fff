/*
 * Checks turned, mirrored and scaled copies of a picture: first the pixels RasterTransform::apply
 * makes, then the textures DerivedTextures hands out for drawing. The first tests give apply()
 * small surfaces and compare the result with known pixels or with a slow floating-point sampler
 * written here. The later ones use SDL's software renderer on a surface whose pixels can be read
 * back. They pass frame numbers by hand, because the frame of an ask decides whether a copy is
 * made, reused or dropped.
 */
#include "platform/media/raster_transform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "platform/media/derived_textures.h"

using namespace platform;

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The deleter travels with the pointer, so a surface is freed even when an ASSERT leaves the test
// early. The depth is fixed at 32 bits, which px() relies on.
SurfacePtr surface(int w, int h, std::uint32_t format = SDL_PIXELFORMAT_ARGB8888) {
    return {SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format), &SDL_FreeSurface};
}
// Pitch counts bytes and x counts pixels, hence the cast between the two steps. The reference
// serves for reading and writing; x and y must lie inside the surface.
std::uint32_t& px(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                            y * s->pitch)[x];
}

constexpr std::uint32_t kRed = 0xffff0000, kBlue = 0xff0000ff;

// 4 x 2: red on the left half, blue on the right.
SurfacePtr halves() {
    auto s = surface(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) px(s.get(), x, y) = x < 2 ? kRed : kBlue;
    return s;
}

TEST(RasterTransformTest, TurnsClockwiseOnScreenMirrorsAndScales) {
    auto src = halves();
    struct Case {
        const char* what;
        // The size asked for is that of the picture before turning; a quarter turn swaps it, so 4
        // x 2 comes back as 2 x 4.
        int w, h;
        float degrees;
        bool flipX;
        int outW, outH;
        int x, y;  // a pixel to look at
        std::uint32_t expected;
    } cases[] = {
        {"as it is", 4, 2, 0, false, 4, 2, 0, 0, kRed},
        {"mirrored", 4, 2, 0, true, 4, 2, 0, 0, kBlue},
        {"turned 90: the left half goes up", 4, 2, 90, false, 2, 4, 0, 0, kRed},
        {"turned 90: the right half goes down", 4, 2, 90, false, 2, 4, 1, 3, kBlue},
        {"turned 180", 4, 2, 180, false, 4, 2, 0, 0, kBlue},
        {"scaled up", 8, 4, 0, false, 8, 4, 0, 3, kRed},
        {"scaled up, right half", 8, 4, 0, false, 8, 4, 7, 0, kBlue},
    };
    for (auto& c : cases) {
        SurfacePtr out(RasterTransform::apply(src.get(), c.w, c.h, c.degrees, c.flipX, false),
                       &SDL_FreeSurface);
        ASSERT_TRUE(out) << c.what;
        EXPECT_EQ(out->w, c.outW) << c.what;
        EXPECT_EQ(out->h, c.outH) << c.what;
        // Exact equality works because the pixels looked at lie away from the seam: in the 8 x 4
        // copy x = 0 samples at 0.5 * 4 / 8 - 0.5 = -0.25, where both neighbours are clamped to
        // the red edge column.
        EXPECT_EQ(px(out.get(), c.x, c.y), c.expected) << c.what;
    }
}

// Transparent pixels are black with alpha 0 in a raster: sampling across the edge must not
// bring that black into the picture (a dark rim around every turned particle).
TEST(RasterTransformTest, EdgesFadeWithoutDarkening) {
    auto src = surface(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            px(src.get(), x, y) = x >= 4 && x < 12 && y >= 4 && y < 12 ? 0xffffffff : 0;
    // 13 x 11 puts the square's edge between pixels even when it is not turned (4 * 13 / 16 =
    // 3.25), so there is partial alpha to check at 0 degrees too.
    for (float degrees : {0.f, 17.f, 45.f}) {
        SurfacePtr out(RasterTransform::apply(src.get(), 13, 11, degrees, false, false),
                       &SDL_FreeSurface);
        ASSERT_TRUE(out);
        int partial = 0;
        for (int y = 0; y < out->h; ++y)
            for (int x = 0; x < out->w; ++x) {
                std::uint32_t p = px(out.get(), x, y);
                std::uint32_t a = p >> 24;
                // A clear pixel has no colour to check. Any other must stay pure white: half
                // white, half clear is alpha 128 with colour 255, not grey.
                if (a == 0) continue;
                partial += a < 255;
                EXPECT_EQ(p & 0xffffff, 0xffffffu) << degrees << "deg at " << x << "," << y;
            }
        EXPECT_GT(partial, 0) << "smooth edges at " << degrees;
    }
}

// The straightforward sampling every output pixel is made by: its centre turned back into the
// picture, mirrored, scaled, a bilinear mix of premultiplied pixels (clamped to the edge),
// times how much of the pixel the picture covers. Inside the outline the copy steps through
// the picture in fixed point; it must not stray from this by more than rounding.
std::uint32_t reference(SDL_Surface* src, int w, int h, float degrees, bool flipX, bool flipY,
                        int ow, int oh, int x, int y) {
    const double r = degrees * 3.14159265358979 / 180, cs = std::cos(r), sn = std::sin(r);
    // The offset from the output's centre is turned back and moved to the centre of the unturned
    // picture. For 4 x 2 turned by 90, pixel (0, 0) of the 2 x 4 output has the offset (-0.5,
    // -1.5) and lands at (0.5, 1.5), in the left half.
    const double dx = x + 0.5 - ow * 0.5, dy = y + 0.5 - oh * 0.5;
    double ux = dx * cs + dy * sn + w * 0.5, uy = -dx * sn + dy * cs + h * 0.5;
    // Cover is 1 from half a pixel inside the outline, 0.5 on it and 0 from half a pixel outside.
    // Mirroring may come afterwards because the distance to the nearer side stays the same.
    const double cover = std::clamp(std::min(ux, w - ux) + 0.5, 0.0, 1.0) *
                         std::clamp(std::min(uy, h - uy) + 0.5, 0.0, 1.0);
    if (flipX) ux = w - ux;
    if (flipY) uy = h - uy;
    const double fx = ux * src->w / w - 0.5, fy = uy * src->h / h - 0.5;
    // floor, not a plain cast, because fx can be negative: -0.25 must give column -1 with weights
    // 0.25 and 0.75, both then clamped to column 0.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    double mixed[4] = {};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const double weight = (i ? fx - x0 : 1 - (fx - x0)) * (j ? fy - y0 : 1 - (fy - y0));
            const std::uint32_t p =
                px(src, std::clamp(x0 + i, 0, src->w - 1), std::clamp(y0 + j, 0, src->h - 1));
            const double a = (p >> 24) / 255.0;
            for (int c = 0; c < 3; ++c) mixed[c] += weight * a * ((p >> (8 * c)) & 255);
            mixed[3] += weight * a * 255;
        }
    const double a = mixed[3] * cover;
    // Alpha below one half rounds to 0; leaving here also keeps the division by a below away from
    // zero.
    if (a < 0.5) return 0;
    std::uint32_t out = static_cast<std::uint32_t>(std::lround(a)) << 24;
    // Dividing by a undoes the premultiplying, and cover cancels out, so only alpha fades. Opaque
    // white at weight 0.5 gives 127.5 * 255 / 127.5 = 255.
    for (int c = 0; c < 3; ++c)
        out |= static_cast<std::uint32_t>(std::min(255.0, std::round(mixed[c] * cover * 255 / a)))
               << (8 * c);
    return out;
}

TEST(RasterTransformTest, EveryPixelIsTheBilinearSampleOfItsCentre) {
    // Colours and alpha that change from pixel to pixel: a wrong step or span shows at once.
    auto src = surface(37, 23);
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same noise on each
    // run.
    std::uint32_t seed = 12345;
    for (int y = 0; y < src->h; ++y)
        for (int x = 0; x < src->w; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Where x + y is a multiple of five the pixel keeps the noise's alpha; the rest are
            // opaque, so both kinds meet in each row.
            px(src.get(), x, y) = (x + y) % 5 ? seed | 0xff000000u : seed;
        }
    // Mirroring is mixed with growing, shrinking and angles that are negative, past a quarter turn
    // or just short of a full one.
    struct Case {
        int w, h;
        float degrees;
        bool flipX, flipY;
    } cases[] = {{37, 23, 0, true, false},    {37, 23, 17, false, false},
                 {90, 50, -33, true, true},   {20, 12, 123, false, true},
                 {41, 41, 270, false, false}, {60, 30, 359.5f, true, false}};
    for (const Case& c : cases) {
        SurfacePtr out(RasterTransform::apply(src.get(), c.w, c.h, c.degrees, c.flipX, c.flipY),
                       &SDL_FreeSurface);
        ASSERT_TRUE(out);
        // One figure per case, the largest difference in any channel out of 255; alpha counts at
        // each pixel, even where colour is left out.
        int worst = 0;
        for (int y = 0; y < out->h; ++y)
            for (int x = 0; x < out->w; ++x) {
                const std::uint32_t got = px(out.get(), x, y),
                                    want = reference(src.get(), c.w, c.h, c.degrees, c.flipX,
                                                     c.flipY, out->w, out->h, x, y);
                // Colour under little alpha is mostly rounding (8-bit weights, premultiplied): left
                // out.
                const int a = static_cast<int>(want >> 24);
                worst = std::max(worst, std::abs(a - static_cast<int>(got >> 24)));
                for (int ch = 0; ch < 24 && a > 64; ch += 8)
                    worst = std::max(worst, std::abs(static_cast<int>((want >> ch) & 255) -
                                                     static_cast<int>((got >> ch) & 255)));
            }
        EXPECT_LE(worst, 5) << c.w << "x" << c.h << " at " << c.degrees;
    }
}

TEST(RasterTransformTest, OpaqueLayoutStaysWhenOnlyScaledAndOtherLayoutsAreRefused) {
    // Only the formats of the results are looked at, so the pixels are never filled in.
    auto xrgb = surface(4, 4, SDL_PIXELFORMAT_RGB888);
    SurfacePtr scaled(RasterTransform::apply(xrgb.get(), 6, 6, 0, false, false), &SDL_FreeSurface);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->format->format, SDL_PIXELFORMAT_RGB888);
    SurfacePtr turned(RasterTransform::apply(xrgb.get(), 6, 6, 30, false, false), &SDL_FreeSurface);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->format->format, SDL_PIXELFORMAT_ARGB8888);  // transparent corners
    // Also 32 bits a pixel, so the refusal has to come from the format and not from the pixel
    // size.
    auto rgba = surface(4, 4, SDL_PIXELFORMAT_RGBA32);
    EXPECT_EQ(RasterTransform::apply(rgba.get(), 6, 6, 0, false, false), nullptr);
}

struct DerivedTest : ::testing::Test {
    // Declared before the renderer, whose initialiser draws on it; members are built in this
    // order.
    SurfacePtr target = surface(64, 64);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target.get());
    SDL_Texture* source = nullptr;
    DerivedTest() {
        source =
            SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 32, 32);
    }
    // SDL frees a renderer's textures with it, source included. The target surface goes
    // afterwards, as the members are destroyed.
    ~DerivedTest() override { SDL_DestroyRenderer(sdl); }
};

TEST_F(DerivedTest, ScaledCopiesWaitForASecondAskTurnedOnesDoNot) {
    // 1 MiB, far more than these copies take (30 * 30 * 4 = 3600 bytes), so the budget plays no
    // part.
    DerivedTextures d(1 << 20);
    EXPECT_FALSE(d.get(sdl, source, 30, 30, 0, 0, 1).texture) << "a size passed once";
    EXPECT_FALSE(d.get(sdl, source, 30, 30, 0, 0, 1).texture) << "still the same frame";
    auto scaled = d.get(sdl, source, 30, 30, 0, 0, 2);
    ASSERT_TRUE(scaled.texture);
    EXPECT_EQ(scaled.w, 30);
    // Within a pixel the same copy serves.
    EXPECT_EQ(d.get(sdl, source, 31, 29, 0, 0, 3).texture, scaled.texture);
    auto turned = d.get(sdl, source, 30, 30, 45, 0, 3);
    ASSERT_TRUE(turned.texture);
    // 42.4 goes up to 43, then to 44 because 30 is even; the centre then falls between pixels, as
    // it does in the unturned copy.
    EXPECT_EQ(turned.w, 44);  // 30 * sqrt(2), rounded up to the same parity
    d.forget(source);
    EXPECT_EQ(d.bytes(), 0u);
}

TEST_F(DerivedTest, APulseSweepingItsSizesNeedsACopyForEveryThirdSize) {
    DerivedTextures d(1 << 20);
    std::uint64_t frame = 0;
    std::set<SDL_Texture*> copies;
    // The second pass brings each size the second ask that a scaled copy waits for.
    for (int pass = 0; pass < 2; ++pass)
        for (int size = 30; size <= 40; ++size) {
            auto c = d.get(sdl, source, size, size, 0, 0, ++frame);
            if (!c.texture) continue;
            EXPECT_LE(std::abs(c.w - size), 1) << size;
            EXPECT_EQ(c.w, c.h);
            // Counting pointers counts copies only while none is freed, since an address may be
            // used again; the budget is roomy and evict() is not called here.
            copies.insert(c.texture);
        }
    // A copy serves one pixel either way: 33 serves 32 to 34, 36 serves 35 to 37, 39 serves 38 to
    // 40, and 30 serves 30 and 31.
    EXPECT_EQ(copies.size(), 4u) << "30, 33, 36, 39 (two apart it would take six)";
}

// A copy carrying a colour and an alpha, drawn plain, looks as SDL drawing the picture with
// that colour and alpha modulation does (within rounding).
TEST_F(DerivedTest, ATintedCopyDrawsAsTheModulatedPicture) {
    std::vector<std::uint32_t> pixels(32 * 32);
    // 37 is odd, so each run of 256 pixels goes through all 256 alpha values; blue moves between
    // 0x40 and 0x7f.
    for (int i = 0; i < 32 * 32; ++i)
        pixels[i] = static_cast<std::uint32_t>((i * 37) % 256) << 24 | 0x00c08040u | (i % 64);
    SDL_UpdateTexture(source, nullptr, pixels.data(), 32 * 4);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    // A tint keeps its alpha in the lowest byte, unlike the ARGB pixels: 0x00000059 is black at 89
    // of 255.
    for (std::uint32_t tint : {0xff8c28ffu, 0x00000059u, 0x34305cffu}) {
        auto draw = [&](SDL_Texture* t, bool modulate) {
            SDL_SetRenderDrawColor(sdl, 90, 160, 220, 255);
            SDL_RenderClear(sdl);
            SDL_SetTextureColorMod(t, modulate ? tint >> 24 : 255,
                                   modulate ? (tint >> 16) & 255 : 255,
                                   modulate ? (tint >> 8) & 255 : 255);
            SDL_SetTextureAlphaMod(t, modulate ? tint & 255 : 255);
            SDL_Rect at{8, 8, 32, 32};
            SDL_RenderCopy(sdl, t, nullptr, &at);
            // SDL may queue drawing commands; without the flush the target could still hold the
            // pixels from before.
            SDL_RenderFlush(sdl);
            std::vector<std::uint32_t> out;
            for (int y = 8; y < 40; ++y)
                for (int x = 8; x < 40; ++x) out.push_back(px(target.get(), x, y));
            return out;
        };
        // A new cache for each tint, so that no earlier copy can answer the first ask.
        DerivedTextures d(1 << 20);
        auto copy = d.get(sdl, source, 32, 32, 0, 0, 1, tint);
        // In a colour it is made at once; faded (likely fading on) at a second ask.
        EXPECT_EQ(copy.texture != nullptr, (tint & 255) == 255) << std::hex << tint;
        copy = d.get(sdl, source, 32, 32, 0, 0, 2, tint);
        ASSERT_TRUE(copy.texture);
        const auto modulated = draw(source, true), tinted = draw(copy.texture, false);
        int worst = 0;
        for (std::size_t i = 0; i < modulated.size(); ++i)
            for (int ch = 0; ch < 24; ch += 8)
                worst = std::max(worst, std::abs(static_cast<int>((modulated[i] >> ch) & 255) -
                                                 static_cast<int>((tinted[i] >> ch) & 255)));
        EXPECT_LE(worst, 2) << std::hex << tint;
    }
}

TEST_F(DerivedTest, StaysWithinItsBudgetButKeepsWhatThisFrameDraws) {
    // Room for about two 30 x 30 copies.
    DerivedTextures d(2 * 30 * 30 * 4 + 100);
    for (int frame = 1; frame <= 6; ++frame) {
        ASSERT_TRUE(d.get(sdl, source, 30, 30, 10.f * frame, 0, frame).texture);
        d.evict(frame, 150);
        // Hence a limit of two copies at the largest turned size, 15488 bytes, instead of the
        // budget itself.
        EXPECT_LE(d.bytes(), 2u * 44 * 44 * 4) << frame;
    }
    // Everything drawn in one frame stays, even over budget.
    for (int i = 0; i < 4; ++i) d.get(sdl, source, 30, 30, 5.f + i, 0, 10);
    d.evict(10, 150);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(d.get(sdl, source, 30, 30, 5.f + i, 0, 10).texture) << i;
    // Last asked for in frame 10, the copies are 190 frames old, past the 150 passed in.
    d.evict(200, 150);  // not drawn for a long while
    EXPECT_EQ(d.bytes(), 0u);
}

}  // namespace
