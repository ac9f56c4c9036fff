// Everything the game caches of outside data in the data folder, under one disk budget: the
// promotion pictures (*.png), the ad video's sound and the rasters under cache/ together stay
// within cache.maxBytes (64 MiB), the oldest removed first. Saved state (stickers, settings,
// saves, any .json) is never counted or removed, and always comes first: a cache is written
// only while the disk keeps cache.diskReserve (32 MiB) free after it, caches give way when a
// save finds the disk full, and the save is tried again.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace platform {

class CacheBudget {
  public:
    // Whether a data folder file name (relative, "cache/..." for the rasters) is a cache.
    static bool isCache(std::string_view name);
    // Bytes the caches hold now.
    static std::uintmax_t size();
    // Removes the oldest caches until they hold at most `bytes`; the bytes freed.
    static std::uintmax_t trimTo(std::uintmax_t bytes);
    // Within cache.maxBytes (at start, and after every cache write).
    static void trim();
    // A cache file into the data folder (atomically), after making room within the budget;
    // false, writing nothing, when the disk would be left with less than the reserve.
    static bool write(std::string_view name, std::span<const std::uint8_t> bytes);
    // Whether `bytes` more on the data folder's disk (a file that is not a cache, such as a
    // video's unnamed temporary) would still leave the reserve free.
    static bool roomFor(std::uintmax_t bytes);
    // Saved state found the disk full: every cache goes, so the save can be tried again. True
    // when anything was freed.
    static bool makeRoomForSavedState();

    // Tests: the free bytes on the data folder's disk come from here (empty: the real figure).
    static void useFreeSpaceForTesting(std::function<std::uintmax_t()> freeBytes);
};

}  // namespace platform
