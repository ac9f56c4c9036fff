// Rasters of pictures that are not on screen yet (a hidden panel), made ahead on one background
// thread into the disk RasterCache, so the frame that first shows them reads files instead of
// rasterising SVGs while the child waits. Nothing is held in memory: each
// raster is written and freed. Also the one place rasters are made (make()), for the frame's own
// rasterising too, so a prepared raster is byte for byte the one a draw would make.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

struct SDL_Surface;

namespace platform {

class Sprite;

class RasterPrep {
  public:
    RasterPrep() = default;
    ~RasterPrep();
    RasterPrep(const RasterPrep&) = delete;
    RasterPrep& operator=(const RasterPrep&) = delete;

    // Asks for the raster of the SVG `sprite` at w x h to be in the disk cache; false when it
    // cannot be kept there (a bitmap, no cache folder, no lasting name).
    bool add(std::shared_ptr<const Sprite> sprite, int w, int h, bool silhouette);
    // Whether a raster asked for is in the disk cache now (made, or found there).
    bool ready(const Sprite& sprite, int w, int h, bool silhouette) const;
    // Whether everything asked for is done; waits for it (tests, benches).
    bool idle() const;
    void waitIdle() const;
    // Rasters made by rasterising (not read from the disk cache), on any thread.
    static std::uint64_t madeCount();

    // A raster of the sprite at w x h: from the disk cache when it is there (kept for next
    // time when it is not). ARGB8888 for SVGs; a bitmap is a copy of its own surface. The
    // caller frees it.
    static SDL_Surface* make(const Sprite& sprite, int w, int h, bool silhouette);

  private:
    struct Job {
        std::shared_ptr<const Sprite> sprite;
        int w, h;
        bool silhouette;
        std::string key;
    };
    static std::string keyOf(const Sprite& sprite, int w, int h, bool silhouette);
    void work();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Job> queue_;
    std::unordered_set<std::string> asked_, ready_;
    bool busy_ = false, stop_ = false;
    std::thread worker_;
};

}  // namespace platform
