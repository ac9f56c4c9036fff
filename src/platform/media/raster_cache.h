// Rasterised pictures kept on disk between runs, so a later start shows its first screen
// without rasterising SVGs again. One raw ARGB8888 file per picture and pixel size, named by a hash
// of the asset path, the file's size and time, the pixel size and the variant (silhouette);
// the same key is stored inside the file, with a checksum of the pixels. Files are written with
// AtomicFile (a temporary, then a rename, not synced), so a reader never sees half a file; a
// damaged or foreign file is ignored (and removed). When a file cannot be written (a full
// disk, a folder that is not writable) that is logged once and nothing more is stored. The folder
// is trimmed to a size limit, oldest files first. Off until a folder is set (the window runtime
// sets it; headless runs and tests do not). Safe to use from several threads at once.
#pragma once

#include <cstdint>
#include <filesystem>

struct SDL_Surface;

namespace platform {

class Sprite;

class RasterCache {
  public:
    // Where the files go; an empty path turns the cache off.
    static void setFolder(const std::filesystem::path& dir);
    static bool enabled();
    // Whether a raster of the sprite at w x h is stored (a cheap check, not a read).
    static bool has(const Sprite& sprite, int w, int h, bool silhouette);
    // The stored ARGB8888 raster (the caller frees it), or null.
    static SDL_Surface* load(const Sprite& sprite, int w, int h, bool silhouette);
    // Keeps the raster (ARGB8888) made for the sprite at w x h; pictures with no lasting name are
    // skipped.
    static void store(const Sprite& sprite, int w, int h, bool silhouette,
                      const SDL_Surface* raster);
    static constexpr std::uintmax_t kMaxBytes = 96u << 20;
};

}  // namespace platform
