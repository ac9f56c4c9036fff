// A picture that can be drawn: an SVG (kept as text and rasterised at the size it is drawn, so it
// stays crisp at any window size) or a decoded bitmap (PNG/JPEG). Sprites are immutable and
// shared; the renderer caches their textures per pixel size. The one exception is a live picture
// (a video): its pixels are replaced in place, frame after frame, and the renderer updates its
// one texture rather than making a new one per frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/services/decoded_image.h"

struct SDL_Surface;

namespace platform {

class Sprite : public std::enable_shared_from_this<Sprite> {
  public:
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Loads an .svg, .png or .jpg file; nullptr (and no log line) when it cannot be read.
    // Use Resources::sprite for assets: it caches and logs misses.
    static std::shared_ptr<Sprite> fromFile(const std::filesystem::path& file,
                                            std::string name = {});
    // SVG source text; nullptr when it does not parse.
    static std::shared_ptr<Sprite> fromSvg(std::string svgText, std::string name = {});
    // Encoded PNG/JPEG (or SVG) bytes of the game's own files; nullptr when undecodable.
    // Pictures from outside go through ImageCodec::decode, which applies the picture caps,
    // and then fromImage.
    static std::shared_ptr<Sprite> fromBytes(std::string_view bytes, std::string name = {});
    // A copy of decoded pixels (a downloaded or cached picture); nullptr for an empty image.
    static std::shared_ptr<Sprite> fromImage(const DecodedImage& image, std::string name = {});
    // Takes ownership of a decoded surface (any format; converted to RGBA32).
    static std::shared_ptr<Sprite> fromSurface(SDL_Surface* surface, std::string name = {});
    // A PNG/JPEG file from outside that has decoded once already, at w x h: kept as its bytes
    // and decoded again (through ImageCodec, under the download caps) the first time it is
    // drawn, so a picture that waits unseen costs its file, not its pixels. nullptr without
    // bytes or size.
    static std::shared_ptr<Sprite> fromEncoded(std::vector<std::uint8_t> bytes, int w, int h,
                                               std::string name = {});
    // The same from a file shared with its holder; w x h may be smaller than the file's own
    // size (the size the picture is drawn at), and it is then made that small when decoded.
    static std::shared_ptr<Sprite> fromEncoded(
        std::shared_ptr<const std::vector<std::uint8_t>> bytes, int w, int h,
        std::string name = {});

    // A w x h bitmap whose pixels change (a video's pictures): black until setPixels. nullptr
    // for an empty size.
    static std::shared_ptr<Sprite> live(int w, int h, std::string name = {});
    // A live picture's new pixels (the same size; anything else is ignored). Main thread.
    void setPixels(const DecodedImage& image);
    bool isLive() const { return live_; }
    // Counts setPixels calls: the renderer refreshes its texture when this moves on.
    std::uint64_t frame() const { return frame_; }

    // Built-in shapes drawn in white, to be tinted by a renderer's colour.
    static std::shared_ptr<Sprite> whiteSquare();
    // A few white pixels: stretched (nearest scaling) over any area they fill it with one flat
    // colour, and no raster is ever made at the drawn size. For veils over the whole window.
    static std::shared_ptr<Sprite> flatSquare();
    static std::shared_ptr<Sprite> circle();
    static std::shared_ptr<Sprite> roundedRect();  // 4:3 with rounded corners (buttons, keys)
    static std::shared_ptr<Sprite> star();

    const std::string& name() const { return name_; }
    std::uint64_t id() const { return id_; }  // unique per sprite, for texture caches
    bool isVector() const { return !svg_.empty(); }
    // Made with fromEncoded: its pixels are decoded when it is first drawn.
    bool isEncoded() const { return encoded_ != nullptr; }
    // Natural size in pixels (the SVG viewBox or the bitmap size) and its aspect (w / h).
    int naturalWidth() const { return width_; }
    int naturalHeight() const { return height_; }
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    // Natural size in world units at the design scale of 100 px per unit.
    Vec2 naturalSize() const { return {width_ / 100.f, height_ / 100.f}; }

    // Names this picture's contents for rasters kept between runs: an asset's path, file size
    // and time, or for SVG text a hash of it; empty when it has no lasting name (bitmaps built
    // from bytes or pixels).
    const std::string& cacheKey() const { return cacheKey_; }

    // A new RGBA32 surface of this picture at w x h pixels (the caller frees it): vectors are
    // rasterised at that size (stretched when w x h has another aspect); bitmaps are returned at
    // their own size (the GPU scales them).
    SDL_Surface* rasterize(int w, int h) const;
    // The decoded bitmap (null for vectors); owned by the sprite. Decodes a sprite made with
    // fromEncoded on the first call (from any thread).
    SDL_Surface* bitmap() const;

  private:
    Sprite();
    std::string name_;
    std::uint64_t id_ = 0;
    std::string svg_;
    std::string cacheKey_;
    mutable SDL_Surface* bitmap_ = nullptr;
    std::shared_ptr<const std::vector<std::uint8_t>> encoded_;  // fromEncoded: the file
    mutable std::once_flag decodeOnce_;
    int width_ = 1, height_ = 1;
    bool live_ = false;
    std::uint64_t frame_ = 0;
};

}  // namespace platform
