// The largest picture the game makes in memory: every raster of a sprite, the window and the
// offscreen frame, and so the screenshot. Big enough for an 8K display (7680 x 4320), small
// enough that one raster stays near 150 MB; a size beyond it is refused with a message (a
// picture that cannot be made is not drawn, as a missing one) instead of failing deep inside
// the rasteriser.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct RasterLimits {
    static constexpr int kMaxSide = 8192;
    static constexpr std::int64_t kMaxPixels = 8192LL * 4608;

    static bool fits(int w, int h) {
        return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide &&
               static_cast<std::int64_t>(w) * h <= kMaxPixels;
    }
    static std::string describe() { return "8192 on a side and 8192x4608 pixels in all"; }
};

}  // namespace platform
