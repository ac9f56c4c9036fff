// Scaled, turned and mirrored copies of the renderer's textures (RasterTransform), for the
// software renderer, which then draws them 1:1 with its fast blitters. A copy is kept while it
// is drawn: a pulse or a squash comes back to the same sizes every cycle, a turning particle to
// the same few-degree steps. A copy can also carry a colour and alpha the picture is drawn
// with (a tinted shadow, coloured text): SDL blends a modulated picture several times slower
// than a plain one. Bounded in bytes; the least recently drawn go first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform {

class DerivedTextures {
  public:
    // Per row of a picture, its longest run of fully opaque pixels, [first, second) (empty
    // when none): whatever lies under those pixels is painted over when it is drawn.
    using OpaqueRuns = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
    // The runs of ARGB8888 pixels (alpha in the top byte).
    static OpaqueRuns opaqueRuns(const void* pixels, int pitch, int w, int h);
    // Where a picture is not fully clear (outside, drawing it changes nothing): per row the
    // span [first, second) from its first such pixel to its last (empty when the row is
    // clear), and the smallest rectangle [x0, x1) x [y0, y1) holding them all.
    struct Visible {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> rows;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    static std::shared_ptr<const Visible> visible(const void* pixels, int pitch, int w, int h);
    struct Copy {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;  // its size in pixels (turned: the turned rectangle's)
    };
    explicit DerivedTextures(std::size_t budgetBytes) : budget_(budgetBytes) {}
    ~DerivedTextures() { clear(); }
    DerivedTextures(const DerivedTextures&) = delete;
    DerivedTextures& operator=(const DerivedTextures&) = delete;

    // `source` (a streaming texture of the software renderer, ARGB8888 or XRGB8888) scaled to
    // w x h, mirrored (SDL_RendererFlip bits), turned by `degrees`. A copy that is only scaled
    // or mirrored is made the second time it is asked for (in a later frame): a size passed
    // once on the way of a tween is drawn scaled by SDL instead. Such a copy serves every size
    // within a pixel of its own (the returned size is the copy's), and one is made a pixel off
    // the asked size when that puts it three pixels from the next copy. `tint` (RGBA, red
    // highest; white: none) multiplies the copy's pixels as SDL's colour and alpha modulation
    // would when it is drawn. Empty when not made.
    Copy get(SDL_Renderer* sdl, SDL_Texture* source, int w, int h, float degrees, std::uint8_t flip,
             std::uint64_t frame, std::uint32_t tint = kWhite);
    static constexpr std::uint32_t kWhite = 0xffffffff;
    // Drops copies not drawn in the last `keep` frames, and the least recently drawn ones
    // while over budget; never one drawn in `frame`.
    void evict(std::uint64_t frame, std::uint64_t keep);
    // The source texture is about to be destroyed.
    void forget(SDL_Texture* source);
    // Drops the unturned copies of `source` within a pixel of w x h (drawn otherwise now),
    // but not one drawn in frame `inUse` (0: none is).
    void forgetNear(SDL_Texture* source, int w, int h, std::uint64_t inUse);
    void clear();
    std::size_t bytes() const { return bytes_; }
    // The opaque runs of a copy with transparent pixels (null for any other texture).
    const OpaqueRuns* runsOf(SDL_Texture* copy) const {
        auto it = runs_.find(copy);
        return it == runs_.end() ? nullptr : &it->second;
    }
    // Where a copy with transparent pixels is visible (null for any other texture).
    std::shared_ptr<const Visible> visibleOf(SDL_Texture* copy) const {
        auto it = visible_.find(copy);
        return it == visible_.end() ? nullptr : it->second;
    }

  private:
    struct Key {
        SDL_Texture* source;
        int w, h, angle;  // angle in hundredths of a degree
        std::uint8_t flip;
        std::uint32_t tint;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        Copy copy;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0, firstAsked = 0;
    };
    void drop(std::unordered_map<Key, Entry, Hash>::iterator it);
    // Keeps texture t (with these pixels) as e's copy.
    void keep(Entry& e, SDL_Texture* t, SDL_Surface* pixels, bool blended, SDL_Texture* source);
    std::unordered_map<Key, Entry, Hash> entries_;
    std::unordered_map<SDL_Texture*, OpaqueRuns> runs_;
    std::unordered_map<SDL_Texture*, std::shared_ptr<const Visible>> visible_;
    std::size_t budget_, bytes_ = 0;
};

}  // namespace platform
