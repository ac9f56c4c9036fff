// Turning image files into pixels and back: PNG or JPEG bytes (a download, a cached file) into
// RGBA, and RGBA into PNG bytes (for caching a picture or saving a screenshot).
// Only PNG and JPEG are decoded, so a downloaded file cannot reach any other image parser.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/services/decoded_image.h"

namespace platform {

class ImageCodec {
  public:
    // None when the bytes are not a PNG or JPEG that decodes; error says why, when asked.
    static std::optional<DecodedImage> decode(std::span<const std::uint8_t> bytes,
                                              std::string* error = nullptr);
    // PNG file bytes, or empty when the image is empty or encoding failed.
    static std::vector<std::uint8_t> encodePng(const DecodedImage& image);
};

}  // namespace platform
