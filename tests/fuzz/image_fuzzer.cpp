// The picture decoder with its caps: any bytes decode within the caps or are refused with a
// reason, and what decodes is the size its header declared.
#include <string>

#include "fuzz_support.h"
#include "platform/services/image_codec.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    ImageLimits limits;
    limits.maxPixels = 1024 * 1024;  // small, so the fuzzer does not spend its time on pixels
    limits.maxBytes = 1024 * 1024;
    std::string error;
    auto declared = ImageCodec::declaredSize(bytes);
    auto image = ImageCodec::decode(bytes, limits, &error);
    if (!image) {
        fuzz::require(!error.empty(), "a refused picture has a reason");
        return 0;
    }
    fuzz::require(declared.has_value(), "a decoded picture had a header");
    fuzz::require(image->w == declared->w && image->h == declared->h, "decoded as declared");
    fuzz::require(static_cast<std::int64_t>(image->w) * image->h <= limits.maxPixels,
                  "within the pixel cap");
    fuzz::require(image->rgba.size() == static_cast<std::size_t>(image->w) * image->h * 4,
                  "rgba holds every pixel");
    return 0;
}
