// Pixel rows blended onto a 32-bit target exactly as SDL's software blitter blends them
// (alpha in the top byte, the same layout for both): the renderer composes a changed area row by
// row with it, each target pixel written once, instead of a pass per picture through SDL.
// Used only where SDL's own blend is checked to give the same pixels (matchesSdl).
#pragma once

#include <cstdint>

namespace platform {

class RowBlend {
  public:
    // Blends n source pixels (ARGB, straight alpha) over n target pixels.
    static void blend(const std::uint32_t* src, std::uint32_t* dst, int n);
    // Whether blend() gives what SDL_BlitSurface gives with SDL_BLENDMODE_BLEND from a surface
    // of srcFormat onto one of dstFormat (both 32-bit, alpha or padding in the top byte), for
    // every alpha over a spread of colours; checked once per pair of formats.
    static bool matchesSdl(std::uint32_t srcFormat, std::uint32_t dstFormat);
};

}  // namespace platform
