#include "platform/media/raster_prep.h"

#include <SDL.h>

#include <atomic>

#include "platform/media/raster_cache.h"
#include "platform/media/sprite.h"

namespace platform {
namespace {
std::atomic<std::uint64_t> made{0};

void whiten(SDL_Surface* s) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 255;  // RGBA32: alpha stays
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

// Pictures whose rasters the disk cache keeps: SVGs, at any size (bitmaps are their own).
bool kept(const Sprite& sprite) {
    return sprite.isVector() && !sprite.cacheKey().empty() && RasterCache::enabled();
}
}  // namespace

SDL_Surface* RasterPrep::make(const Sprite& sprite, int w, int h, bool silhouette) {
    const bool cached = kept(sprite);
    if (cached)
        if (SDL_Surface* s = RasterCache::load(sprite, w, h, silhouette)) return s;
    SDL_Surface* s = sprite.rasterize(w, h);
    if (!s) return nullptr;
    made.fetch_add(1, std::memory_order_relaxed);
    if (silhouette) whiten(s);
    // The format textures are made in (and the window's), so uploading is a copy.
    if (sprite.isVector()) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = argb;
        if (!s) return nullptr;
    }
    if (cached) RasterCache::store(sprite, w, h, silhouette, s);
    return s;
}

std::uint64_t RasterPrep::madeCount() {
    return made.load(std::memory_order_relaxed);
}

std::string RasterPrep::keyOf(const Sprite& sprite, int w, int h, bool silhouette) {
    return std::to_string(sprite.id()) + (silhouette ? "!" : ":") + std::to_string(w) + "x" +
           std::to_string(h);
}

RasterPrep::~RasterPrep() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

bool RasterPrep::add(std::shared_ptr<const Sprite> sprite, int w, int h, bool silhouette) {
    if (!sprite || !kept(*sprite) || w < 1 || h < 1) return false;
    std::string key = keyOf(*sprite, w, h, silhouette);
    {
        std::lock_guard lock(mutex_);
        if (!asked_.insert(key).second) return true;
        queue_.push_back({std::move(sprite), w, h, silhouette, std::move(key)});
        // One thread, started on the first picture: a scene with nothing hidden has none.
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    }
    changed_.notify_all();
    return true;
}

bool RasterPrep::ready(const Sprite& sprite, int w, int h, bool silhouette) const {
    std::lock_guard lock(mutex_);
    return !ready_.empty() && ready_.count(keyOf(sprite, w, h, silhouette)) > 0;
}

bool RasterPrep::idle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && !busy_;
}

void RasterPrep::waitIdle() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stop_ || (queue_.empty() && !busy_); });
}

void RasterPrep::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        const Sprite& sprite = *job.sprite;
        const int w = job.w, h = job.h;
        if (!RasterCache::has(sprite, w, h, job.silhouette))
            if (SDL_Surface* s = make(sprite, w, h, job.silhouette)) SDL_FreeSurface(s);
        // Not kept when the disk is full or the folder cannot be written: drawn as before then.
        const bool stored = RasterCache::has(sprite, w, h, job.silhouette);
        job.sprite.reset();  // the last reference may go here: not under the lock
        lock.lock();
        busy_ = false;
        if (stored) ready_.insert(std::move(job.key));
        changed_.notify_all();
    }
}

}  // namespace platform
