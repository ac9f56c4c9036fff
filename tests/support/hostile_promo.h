// What the hostile promotion server's test and its bench share: the picture they serve, as large
// as a picture from outside may be (the default ImageLimits: 4096 x 4096), and the two figures
// they take of the game, its peak memory and the cache it leaves on disk.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/services/image_codec.h"
#include "support/process_memory.h"

namespace testing_support {

// As PNG: a fine gradient, so it neither shrinks to nothing nor decodes faster than a real one.
inline std::string capSizePng() {
    platform::DecodedImage cap;
    cap.w = cap.h = 4096;
    cap.rgba.resize(static_cast<size_t>(cap.w) * cap.h * 4);
    for (size_t i = 0; i < cap.rgba.size(); ++i)
        cap.rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : (i / 4 % 4096) / 16 + i % 4);
    auto png = platform::ImageCodec::encodePng(cap);
    return std::string(png.begin(), png.end());
}

// The files below `dir`, MiB.
inline double folderMiB(const std::filesystem::path& dir) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) total += it->file_size(ec);
    return static_cast<double>(total) / (1024 * 1024);
}

}  // namespace testing_support
