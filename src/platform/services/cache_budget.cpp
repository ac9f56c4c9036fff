/*
 * Decides by name which data folder files are caches, lists them by age and deletes from the
 * oldest until a byte limit is met. Removal goes through trimTo: trim passes the configured
 * budget, write makes room for the new file first, and makeRoomForSavedState asks for zero. No
 * running total is kept; the folder is scanned again each time.
 */
#include "platform/services/cache_budget.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/data_folder.h"
#include "platform/services/settings.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// Written by earlier versions for a video ad's sound (streamed now): still a cache, so the
// budget clears it from the folders they left it in.
constexpr const char* kSoundFile = "ad-video-sound.wav";
constexpr const char* kRasterFolder = "cache";

std::function<std::uintmax_t()>& freeSpaceHook() {
    static std::function<std::uintmax_t()> hook;
    return hook;
}

std::uintmax_t freeSpace() {
    if (freeSpaceHook()) return freeSpaceHook()();
    struct statvfs st {};
    if (::statvfs(DataFolder::path().c_str(), &st) != 0) return UINTMAX_MAX;  // unknown: no limit
    // f_bavail leaves out the blocks kept for privileged users and is counted in units of
    // f_frsize.
    return static_cast<std::uintmax_t>(st.f_bavail) * st.f_frsize;
}

struct CacheFile {
    fs::path path;
    std::uintmax_t bytes = 0;
    fs::file_time_type written;
};

// Every cache file, oldest first.
std::vector<CacheFile> cacheFiles() {
    std::vector<CacheFile> files;
    const fs::path root = DataFolder::path();
    std::error_code ec;
    auto take = [&](const fs::directory_entry& e) {
        std::error_code err;
        if (!e.is_regular_file(err) || err) return;
        // isCache judges names relative to the data folder with forward slashes, such as
        // cache/a/b.
        std::string rel = e.path().lexically_relative(root).generic_string();
        if (!CacheBudget::isCache(rel)) return;
        CacheFile f{e.path(), e.file_size(err), e.last_write_time(err)};
        if (!err) files.push_back(std::move(f));
    };
    for (auto& e : fs::directory_iterator(root, ec)) take(e);
    // The top level is read flat and only the raster folder in depth, so no file is listed twice.
    // When the raster folder is missing, ec is set and the loop does not run.
    for (auto it = fs::recursive_directory_iterator(root / kRasterFolder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        take(*it);
    // trimTo relies on this order to give up the oldest files first.
    std::sort(files.begin(), files.end(),
              [](const CacheFile& a, const CacheFile& b) { return a.written < b.written; });
    return files;
}

std::uintmax_t maxBytes() {
    return static_cast<std::uintmax_t>(
        Settings::getFloat("cache.maxBytes", 64.0 * 1024 * 1024, 0, 1024.0 * 1024 * 1024 * 1024));
}

std::uintmax_t reserveBytes() {
    return static_cast<std::uintmax_t>(Settings::getFloat("cache.diskReserve", 32.0 * 1024 * 1024,
                                                          0, 1024.0 * 1024 * 1024 * 1024));
}

}  // namespace

// Whatever passes here may be deleted by trimTo, so widen it with care. "cache/x.json" passes by
// its folder and "promo.png" by its ending; "saves/a.png" fails for its slash, and a top-level
// name starting with a dot, as AtomicFile's temporaries have, fails too.
bool CacheBudget::isCache(std::string_view name) {
    if (name.starts_with(std::string(kRasterFolder) + "/")) return true;
    if (name.find('/') != std::string_view::npos || name.starts_with(".")) return false;
    return name == kSoundFile || name.ends_with(".png");
}

std::uintmax_t CacheBudget::size() {
    std::uintmax_t total = 0;
    for (auto& f : cacheFiles()) total += f.bytes;
    return total;
}

// With files of 10, 20 and 30 KiB, oldest first, and a limit of 35 KiB, the total falls from 60 to
// 50 to 30, the newest file stays and 30 KiB is returned.
std::uintmax_t CacheBudget::trimTo(std::uintmax_t bytes) {
    auto files = cacheFiles();
    std::uintmax_t total = 0;
    for (auto& f : files) total += f.bytes;
    std::uintmax_t freed = 0;
    int removed = 0;
    for (auto& f : files) {
        if (total <= bytes) break;
        std::error_code ec;
        // A file that cannot be removed stays in the total, so the loop goes on to newer files to
        // reach the limit.
        if (!fs::remove(f.path, ec) || ec) continue;
        total -= f.bytes;
        freed += f.bytes;
        ++removed;
    }
    if (removed > 0)
        Log::info("cache: " + std::to_string(removed) + " oldest files removed (" +
                  std::to_string(freed / 1024) + " KiB) to stay within " +
                  std::to_string(bytes / 1024) + " KiB");
    return freed;
}

void CacheBudget::trim() {
    trimTo(maxBytes());
}

bool CacheBudget::roomFor(std::uintmax_t bytes) {
    return freeSpace() >= reserveBytes() + bytes;
}

bool CacheBudget::write(std::string_view name, std::span<const std::uint8_t> bytes) {
    const std::uintmax_t budget = maxBytes();
    // Also keeps the unsigned subtraction below from wrapping to a huge limit.
    if (bytes.size() > budget) return false;
    // Room is made before writing: with a budget of 64 MiB and a 1 MiB file, the present caches
    // are cut to 63 MiB.
    trimTo(budget - bytes.size());
    // Saved state first: on a nearly full disk the caches make way and this one is not written.
    const std::uintmax_t reserve = reserveBytes();
    std::uintmax_t free = freeSpace();
    if (free < reserve + bytes.size()) {
        trimTo(0);
        // Measured again, since the first figure is out of date once the caches are gone.
        free = freeSpace();
        if (free < reserve + bytes.size()) {
            Log::info("cache: " + std::string(name) + " not written, the disk is nearly full");
            return false;
        }
    }
    return DataFolder::writeCache(name, bytes);
}

bool CacheBudget::makeRoomForSavedState() {
    return trimTo(0) > 0;
}

void CacheBudget::useFreeSpaceForTesting(std::function<std::uintmax_t()> freeBytes) {
    freeSpaceHook() = std::move(freeBytes);
}

}  // namespace platform
