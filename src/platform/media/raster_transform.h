// Scaled, turned and mirrored copies of a picture's pixels, made once so that the software
// renderer can draw them 1:1: SDL's own scaled and turned blits make (and clear) temporary
// surfaces on every draw and sample slowly, which is most of what a pulsing button, a
// squashing mascot or a cloud of turning particles used to cost.
#pragma once

#include <cstdint>

struct SDL_Surface;

namespace platform {

class RasterTransform {
  public:
    // A new surface holding `src` (ARGB8888 or XRGB8888; anything else gives nullptr) scaled to w x
    // h, mirrored, then turned by `degrees` clockwise about its centre (screen y points down), with
    // smooth (bilinear) sampling. Unturned, it keeps the source's format and is exactly w x h;
    // turned, it is ARGB8888 and as large as the turned rectangle (transparent around it), centred
    // on the same point. nullptr when the sizes are unusable or memory runs out.
    static SDL_Surface* apply(SDL_Surface* src, int w, int h, float degrees, bool flipX,
                              bool flipY);
    // The size and format apply() gives; false for what it refuses.
    static bool outputOf(SDL_Surface* src, int w, int h, float degrees, int& outW, int& outH,
                         std::uint32_t& format);
    // A turned or mirrored copy as apply() makes it, written into `out` (of outputOf()'s size
    // and format: a locked texture's pixels, say, with no surface in between); false when it
    // cannot. Not for a copy that is only scaled.
    static bool applyInto(SDL_Surface* src, int w, int h, float degrees, bool flipX, bool flipY,
                          SDL_Surface* out);
    // `s` (ARGB8888 or XRGB8888) multiplied by a colour and alpha (RGBA, red highest) as SDL's
    // colour and alpha modulation does: the same surface, or, when the alpha is below 255 and
    // `s` has no alpha channel, an ARGB8888 one in its place (`s` is freed then; so it is on
    // failure, which gives nullptr).
    static SDL_Surface* tinted(SDL_Surface* s, std::uint32_t rgba);
    // The size of the turned w x h rectangle, in whole pixels.
    static void turnedSize(int w, int h, float degrees, int& outW, int& outH);

  private:
    static SDL_Surface* scaled(SDL_Surface* src, int w, int h, bool opaque);
};

}  // namespace platform
