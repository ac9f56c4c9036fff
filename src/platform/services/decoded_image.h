// A decoded picture in memory: 8-bit RGBA, rows top to bottom, no padding between rows.
// This is what image downloads and ImageCodec give; the media layer turns it into a sprite.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct DecodedImage {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgba;  // w * h * 4 bytes

    bool empty() const { return w <= 0 || h <= 0; }
};

}  // namespace platform
