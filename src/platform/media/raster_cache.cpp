#include "platform/media/raster_cache.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/media/raster_limits.h"
#include "platform/media/sprite.h"
#include "platform/services/atomic_file.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr char kMagic[8] = {'L', 'P', 'R', 'A', 'S', 'T', '1', '\n'};

struct Header {
    char magic[8];
    std::uint32_t width, height, keyLength, format;
    std::uint64_t checksum;
};

struct State {
    std::mutex mutex;
    fs::path dir;
    bool trimmed = false;
    bool failed = false;  // a write failed: the folder is left alone for the rest of the run
};
State& state() {
    static State s;
    return s;
}

fs::path folder() {
    std::lock_guard lock(state().mutex);
    return state().dir;
}

std::uint64_t hashText(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// A quick checksum of the pixels, a word at a time.
std::uint64_t checksum(const std::uint8_t* p, std::size_t n) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

std::string keyOf(const Sprite& sprite, int w, int h, bool silhouette) {
    return sprite.cacheKey() + "|" + std::to_string(w) + "x" + std::to_string(h) +
           (silhouette ? "|silhouette" : "");
}

fs::path fileOf(const fs::path& dir, const std::string& key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.rgba",
                  static_cast<unsigned long long>(hashText(key)));
    return dir / name;
}

// Oldest files go first once the folder is over its limit.
void trim(const fs::path& dir) {
    std::error_code ec;
    struct Entry {
        fs::file_time_type time;
        std::uintmax_t size;
        fs::path path;
    };
    std::vector<Entry> files;
    std::uintmax_t total = 0;
    const auto stale = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        auto size = it->file_size(ec);
        auto time = it->last_write_time(ec);
        if (ec) continue;
        // A write killed before its rename leaves its temporary behind (AtomicFile's
        // ".<name>.rgba.tmp-XXXXXX", or the "<name>.rgba.tmp<pid>-<n>" of earlier versions).
        if (it->path().filename().string().find(".rgba.tmp") != std::string::npos) {
            if (time < stale) fs::remove(it->path(), ec);
            continue;
        }
        files.push_back({time, size, it->path()});
        total += size;
    }
    if (total <= RasterCache::kMaxBytes) return;
    std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.time < b.time; });
    for (auto& f : files) {
        if (total <= RasterCache::kMaxBytes / 4 * 3) break;
        if (fs::remove(f.path, ec)) total -= f.size;
    }
}

}  // namespace

void RasterCache::setFolder(const fs::path& dir) {
    std::lock_guard lock(state().mutex);
    state().dir = dir;
    state().trimmed = false;
    state().failed = false;
}

bool RasterCache::enabled() {
    return !folder().empty();
}

bool RasterCache::has(const Sprite& sprite, int w, int h, bool silhouette) {
    if (sprite.cacheKey().empty()) return false;
    fs::path dir = folder();
    if (dir.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(fileOf(dir, keyOf(sprite, w, h, silhouette)), ec);
}

SDL_Surface* RasterCache::load(const Sprite& sprite, int w, int h, bool silhouette) {
    if (sprite.cacheKey().empty() || w < 1 || h < 1) return nullptr;
    fs::path dir = folder();
    if (dir.empty()) return nullptr;
    std::string key = keyOf(sprite, w, h, silhouette);
    fs::path file = fileOf(dir, key);
    // Only a regular file: a FIFO put in its place must not hang the frame.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st {};
    std::FILE* f = nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !(f = ::fdopen(fd, "rb"))) {
        ::close(fd);
        std::error_code ec;
        fs::remove(file, ec);  // not ours: a FIFO or file goes, a folder with contents stays
        return nullptr;
    }
    SDL_Surface* s = nullptr;
    bool ok = false;
    Header head{};
    std::string stored(key.size(), '\0');
    if (std::fread(&head, sizeof head, 1, f) == 1 && std::memcmp(head.magic, kMagic, 8) == 0 &&
        head.width <= RasterLimits::kMaxSide && head.height <= RasterLimits::kMaxSide &&
        RasterLimits::fits(static_cast<int>(head.width), static_cast<int>(head.height)) &&
        head.format == SDL_PIXELFORMAT_ARGB8888 && head.keyLength == key.size() &&
        std::fread(stored.data(), 1, stored.size(), f) == stored.size() && stored == key) {
        w = static_cast<int>(head.width);
        h = static_cast<int>(head.height);
        s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s) {
            std::size_t row = static_cast<std::size_t>(w) * 4;
            auto* pixels = static_cast<std::uint8_t*>(s->pixels);
            ok = true;
            if (static_cast<std::size_t>(s->pitch) == row) {
                ok = std::fread(pixels, row * h, 1, f) == 1;
            } else {
                for (int y = 0; ok && y < h; ++y)
                    ok =
                        std::fread(pixels + static_cast<std::size_t>(y) * s->pitch, row, 1, f) == 1;
            }
            // Nothing after the pixels, and the pixels are the ones that were written.
            ok = ok && std::fgetc(f) == EOF;
            if (ok) {
                std::uint64_t sum = 0x9e3779b97f4a7c15ull;
                if (static_cast<std::size_t>(s->pitch) == row) {
                    sum = checksum(pixels, row * h);
                } else {
                    std::vector<std::uint8_t> all(row * h);
                    for (int y = 0; y < h; ++y)
                        std::memcpy(all.data() + y * row, pixels + y * s->pitch, row);
                    sum = checksum(all.data(), all.size());
                }
                ok = sum == head.checksum;
            }
        }
    }
    std::fclose(f);
    if (!ok) {
        if (s) SDL_FreeSurface(s);
        std::error_code ec;
        fs::remove(file, ec);  // damaged or not ours: made again and rewritten
        return nullptr;
    }
    return s;
}

void RasterCache::store(const Sprite& sprite, int askedW, int askedH, bool silhouette,
                        const SDL_Surface* raster) {
    if (!raster || sprite.cacheKey().empty() || raster->format->format != SDL_PIXELFORMAT_ARGB8888)
        return;
    fs::path dir = folder();
    if (dir.empty()) return;
    std::error_code ec;
    fs::create_directories(dir, ec);
    bool trimNow = false;
    {
        std::lock_guard lock(state().mutex);
        if (state().failed) return;
        trimNow = !state().trimmed;
        state().trimmed = true;
    }
    if (trimNow) trim(dir);

    // Header, key and pixels in one buffer, written as one file.
    const int w = raster->w, h = raster->h;
    std::string key = keyOf(sprite, askedW, askedH, silhouette);
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::string file(sizeof(Header) + key.size() + row * h, '\0');
    auto* pixels = reinterpret_cast<std::uint8_t*>(file.data() + sizeof(Header) + key.size());
    const auto* src = static_cast<const std::uint8_t*>(raster->pixels);
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels + y * row, src + static_cast<std::size_t>(y) * raster->pitch, row);
    Header head{};
    std::memcpy(head.magic, kMagic, 8);
    head.width = static_cast<std::uint32_t>(w);
    head.height = static_cast<std::uint32_t>(h);
    head.keyLength = static_cast<std::uint32_t>(key.size());
    head.format = SDL_PIXELFORMAT_ARGB8888;
    head.checksum = checksum(pixels, row * h);
    std::memcpy(file.data(), &head, sizeof head);
    std::memcpy(file.data() + sizeof head, key.data(), key.size());

    // A cache file: readers see the whole file or none, and nothing waits for the disk (this
    // may run on a rasterising worker, and a lost file is only made again). A full disk or a
    // folder that cannot be written fails every time: after a failed write, no more tries.
    if (!AtomicFile::write(fileOf(dir, key), file, false)) {
        std::lock_guard lock(state().mutex);
        if (state().dir == dir) state().failed = true;
    }
}

}  // namespace platform
