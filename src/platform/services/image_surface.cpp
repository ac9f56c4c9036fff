/*
 * Copies tightly packed RGBA rows into a new SDL surface once the buffer's length is checked.
 */
#include "platform/services/image_surface.h"

#include <SDL.h>

#include <cstring>

namespace platform {

SDL_Surface* ImageSurface::create(const DecodedImage& image) {
    // The row copies below rely on this length: 10 x 5 needs 200 bytes.
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.w) * image.h * 4)
        return nullptr;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, image.w, image.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    const size_t row = static_cast<size_t>(image.w) * 4;
    auto* dst = static_cast<std::uint8_t*>(s->pixels);
    // SDL may pad rows, making pitch exceed w * 4, so one whole-buffer memcpy could skew the
    // picture.
    for (int y = 0; y < image.h; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * s->pitch, image.rgba.data() + y * row, row);
    SDL_UnlockSurface(s);
    return s;
}

}  // namespace platform
