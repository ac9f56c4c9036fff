// Turning image files into pixels and back: PNG or JPEG bytes (a download, a cached file) into
// RGBA, and RGBA into PNG bytes (for caching a picture or saving a screenshot).
// Only PNG and JPEG are decoded, so a downloaded file cannot reach any other image parser.
//
// Every picture from outside (downloads, ad creatives, cached promo pictures) is decoded here,
// under limits: the byte count, and the width and height the file *declares* in its PNG or
// JPEG header, checked before a single pixel is decoded. A 1 MB file that declares
// 16000 x 16000 is refused in microseconds instead of asking for 1 GB.
//
//   std::string why;
//   auto image = ImageCodec::decode(bytes, ImageLimits::forDownloads(), &why);
//   if (!image) Log::warning("promo picture refused: " + why);
//
// Refusals say why in one line: "picture too large: 16000 x 16000 pixels, at most 16777216",
// "picture file too large: ... bytes", "picture is cut short", "not a PNG or JPEG picture".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/services/decoded_image.h"

namespace platform {

// What a picture may be before it is decoded.
struct ImageLimits {
    std::int64_t maxPixels = 4096 * 4096;  // width x height as declared
    int maxSide = 8192;                    // either side, as for every raster the game makes
    std::size_t maxBytes = 8 * 1024 * 1024;

    // The caps for pictures from outside: settings images.maxPixels (4096 x 4096 by default)
    // and images.maxBytes (8 MiB); values out of range fall back to the defaults.
    static ImageLimits forDownloads();
};

// A picture's size as its header declares it.
struct ImageSize {
    int w = 0;
    int h = 0;
};

class ImageCodec {
  public:
    // None when the bytes are not a PNG or JPEG that decodes within limits; error says why,
    // when asked. The first form uses ImageLimits::forDownloads().
    static std::optional<DecodedImage> decode(std::span<const std::uint8_t> bytes,
                                              std::string* error = nullptr);
    static std::optional<DecodedImage> decode(std::span<const std::uint8_t> bytes,
                                              const ImageLimits& limits,
                                              std::string* error = nullptr);
    // The width and height a PNG or JPEG header declares, read without decoding; none (with
    // a reason) for anything else, a cut-off header, or a zero side.
    static std::optional<ImageSize> declaredSize(std::span<const std::uint8_t> bytes,
                                                 std::string* error = nullptr);
    // Everything decode() would refuse short of decoding the pixels: the byte cap, the declared
    // size against the limits, for a JPEG its end marker, and for a PNG every chunk up to IEND
    // inside the bytes with its CRC intact (so a damaged or cut file is told in microseconds). For
    // a picture that is to wait as its file and be decoded when it is first shown (a cache of our
    // own making).
    static std::optional<ImageSize> check(std::span<const std::uint8_t> bytes,
                                          const ImageLimits& limits, std::string* error = nullptr);
    // The picture made smaller (the average of the pixels each new one covers, so fine detail
    // does not shimmer) to fit inside maxW x maxH, keeping its shape; unchanged when it already
    // fits. Never smaller than 1 x 1.
    static DecodedImage shrinkToFit(DecodedImage image, int maxW, int maxH);
    // The size shrinkToFit makes of a picture of `size` (0 x 0 stays 0 x 0).
    static ImageSize fittedSize(ImageSize size, int maxW, int maxH);
    // PNG file bytes, or empty when the image is empty or encoding failed.
    static std::vector<std::uint8_t> encodePng(const DecodedImage& image);
    // A PNG made smaller for a cache says how large the picture it came from was, in a chunk
    // of the game's own that decoders pass over: markWhole writes it (after the header),
    // wholeSize reads it (none for a PNG without it, such as one cached by an older version).
    static void markWhole(std::vector<std::uint8_t>& png, ImageSize whole);
    static std::optional<ImageSize> wholeSize(std::span<const std::uint8_t> png);

  private:
    static std::optional<ImageSize> withinLimits(std::span<const std::uint8_t> bytes,
                                                 const ImageLimits& limits, std::string& why);
};

}  // namespace platform
