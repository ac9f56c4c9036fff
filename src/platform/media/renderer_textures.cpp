// Renderer's textures: rasterising (on all cores, from the disk cache when it can), uploading
// in the target's format, the exact-size and stand-in caches and their eviction.
#include "platform/media/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>

#include "platform/media/raster_cache.h"
#include "platform/media/raster_limits.h"
#include "platform/media/raster_prep.h"
#include "platform/media/resources.h"

namespace platform {
namespace {
// A texture from a picture with no transparent pixel is copied, not blended: several times
// cheaper in software (backgrounds). drawQuads blends it again when it is faded or turned.
bool isOpaque(SDL_Surface* s) {
    // Where the alpha byte of a pixel is: RGBA32 is bytes R,G,B,A; ARGB8888 a native word.
    bool opaque = s->format->format == SDL_PIXELFORMAT_RGBA32 ||
                  s->format->format == SDL_PIXELFORMAT_ARGB8888;
    int at = s->format->format == SDL_PIXELFORMAT_RGBA32 || SDL_BYTEORDER == SDL_LIL_ENDIAN ? 3 : 0;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; opaque && y < s->h; ++y) {
        auto* row = reinterpret_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[4 * x + at] != 255) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

// A picture transparent only along its outermost pixels (an edge row or column an SVG's size
// left partly covered): inside that border it is drawn as a copy too (drawQuads).
bool isOpaqueInside(SDL_Surface* s) {
    if (s->w < 3 || s->h < 3) return false;
    if (s->format->format != SDL_PIXELFORMAT_RGBA32 &&
        s->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    int at = s->format->format == SDL_PIXELFORMAT_RGBA32 || SDL_BYTEORDER == SDL_LIL_ENDIAN ? 3 : 0;
    bool opaque = true;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 1; opaque && y < s->h - 1; ++y) {
        auto* row = reinterpret_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 1; x < s->w - 1; ++x)
            if (row[4 * x + at] != 255) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

}  // namespace

bool Renderer::isSoftware(SDL_Renderer* sdl) {
    SDL_RendererInfo info{};
    return sdl && SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void Renderer::setTargetFormat(std::uint32_t format) {
    // Opaque pictures are kept in the target's own layout, so that drawing them is a copy.
    std::uint32_t f =
        format == SDL_PIXELFORMAT_RGB888 ? format : std::uint32_t{SDL_PIXELFORMAT_ARGB8888};
    if (f == opaqueFormat_) return;
    clearCache();
    opaqueFormat_ = f;
}

SDL_Texture* Renderer::upload(SDL_Surface* s, int opaque, bool streaming) {
    if (!sdl_ || !s) return nullptr;
    if (opaque < 0) opaque = isOpaque(s);
    SDL_Texture* t = nullptr;
    if (software_ || streaming) {
        // Streaming, so that scaled and turned copies can be made from its pixels
        // (DerivedTextures); for the software renderer that costs nothing.
        std::uint32_t format = opaque ? opaqueFormat_ : std::uint32_t{SDL_PIXELFORMAT_ARGB8888};
        t = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
        void* pixels = nullptr;
        int pitch = 0;
        if (t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
            SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, format, pixels,
                              pitch);
            if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
            // Pictures big enough to hide much of what lies under them (the mascot, a board).
            if (software_ && !opaque && s->w <= 65535 &&
                static_cast<long>(s->w) * s->h >= 64 * 64) {
                opaqueRuns_[t] = DerivedTextures::opaqueRuns(pixels, pitch, s->w, s->h);
                visible_[t] = DerivedTextures::visible(pixels, pitch, s->w, s->h);
            }
            SDL_UnlockTexture(t);
        }
    } else {
        t = SDL_CreateTextureFromSurface(sdl_, s);
    }
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Only big pictures are worth the look (a background under every changed area).
    if (!opaque && software_ && static_cast<long>(s->w) * s->h >= 256 * 256 && isOpaqueInside(s))
        opaqueInside_.insert(t);
    if (scaleMode_ < 0) {
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        SDL_GetTextureScaleMode(t, &mode);
        scaleMode_ = mode;
    }
    return t;
}

void Renderer::refresh(SDL_Texture* t, SDL_Surface* s) {
    std::uint32_t format = 0;
    int w = 0, h = 0;
    void* pixels = nullptr;
    int pitch = 0;
    if (!t || !s || SDL_QueryTexture(t, &format, nullptr, &w, &h) != 0 || w != s->w || h != s->h ||
        SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0)
        return;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, format, pixels, pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UnlockTexture(t);
    // Scaled copies of the old pixels are of no more use; what was known of its
    // transparency may no longer hold.
    derived_.forget(t);
    opaqueInside_.erase(t);
    opaqueRuns_.erase(t);
    middles_.erase(t);
    visible_.erase(t);
}

void Renderer::destroyTexture(SDL_Texture* t) {
    if (!t) return;
    derived_.forget(t);
    flat_.erase(t);
    middles_.erase(t);
    opaqueInside_.erase(t);
    opaqueRuns_.erase(t);
    visible_.erase(t);
    SDL_DestroyTexture(t);
}

// A small bitmap whose pixels are all the same.
bool Renderer::isFlat(SDL_Surface* s) {
    if (s->w * s->h > 64 || s->format->BytesPerPixel != 4) return false;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    auto* first = static_cast<const std::uint32_t*>(s->pixels);
    bool flat = true;
    for (int y = 0; y < s->h && flat; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w && flat; ++x) flat = row[x] == *first;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return flat;
}

SDL_Texture* Renderer::makeTexture(const Sprite& sprite, int w, int h, bool silhouette) {
    if (!sdl_) return nullptr;
    SDL_Texture* tex = nullptr;
    if (!sprite.isVector() && !silhouette && sprite.bitmap()) {
        tex = upload(sprite.bitmap(), -1, sprite.isLive());
        ++texturesMade_;
        // A few pixels of one colour stretched over an area (a veil): nearest scaling draws
        // the same, while SDL's smooth scaling of a tinted texture first makes a copy at the
        // whole drawn size, every time it is drawn.
        if (tex && isFlat(sprite.bitmap())) {
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
            const auto* p = static_cast<const std::uint8_t*>(sprite.bitmap()->pixels);  // RGBA32
            flat_[tex] = std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                         std::uint32_t{p[2]} << 8 | p[3];
        }
    } else if (SDL_Surface* s = RasterPrep::make(sprite, w, h, silhouette)) {
        tex = upload(s);
        SDL_FreeSurface(s);
    }
    return tex;
}

Renderer::Seen& Renderer::seen(const Sprite& sprite, bool silhouette) {
    auto [it, added] = seen_.try_emplace(ownerKey(sprite, silhouette));
    Seen& s = it->second;
    if (added || s.last + 1 < buildCount_) s.since = buildCount_;
    s.last = buildCount_;
    return s;
}

std::string Renderer::exactKey(const Sprite& sprite, int w, int h, bool silhouette) {
    return "e" + std::to_string(sprite.id()) + (silhouette ? "!" : ":") + std::to_string(w) + "x" +
           std::to_string(h);
}

std::string Renderer::standInKey(const Sprite& sprite, int w, int h, bool silhouette) {
    std::string key = "s" + std::to_string(sprite.id()) + (silhouette ? "!" : ":");
    if (sprite.isVector()) key += std::to_string(w) + "x" + std::to_string(h);
    return key;
}

SDL_Texture* Renderer::nearExactTexture(const Sprite& sprite, int w, int h, bool silhouette) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if ((dx == 0 && dy == 0) || w + dx < 1 || h + dy < 1) continue;
            auto it = textures_.find(exactKey(sprite, w + dx, h + dy, silhouette));
            if (it == textures_.end() || !it->second.texture) continue;
            it->second.lastUsed = buildCount_;
            return it->second.texture;
        }
    return nullptr;
}

bool Renderer::adoptStandIn(const Sprite& sprite, int w, int h, bool silhouette,
                            CachedTexture& exact) {
    auto it = textures_.find(standInKey(sprite, w, h, silhouette));
    if (it == textures_.end() || !it->second.texture || it->second.w != w || it->second.h != h)
        return false;
    // The same raster: it changes its name instead of being made again.
    exact.texture = it->second.texture;
    exact.w = w;
    exact.h = h;
    if (scaleMode_ >= 0)
        SDL_SetTextureScaleMode(exact.texture, static_cast<SDL_ScaleMode>(scaleMode_));
    textures_.erase(it);
    ++erasures_;
    return true;
}

SDL_Texture* Renderer::exactTexture(const Sprite& sprite, int w, int h, bool silhouette, Seen& seen,
                                    bool& queued) {
    const bool appearing = seen.since == buildCount_;
    // The entry of the size this sprite was last drawn at, found again without making its
    // key: a still or breathing picture is drawn at the same few sizes build after build.
    if (!seen.entry || seen.entryErasures != erasures_ || seen.entryW != w || seen.entryH != h) {
        auto it = textures_.try_emplace(exactKey(sprite, w, h, silhouette)).first;
        seen.entry = &*it;
        seen.entryErasures = erasures_;
        seen.entryW = w;
        seen.entryH = h;
    }
    const std::string& key = seen.entry->first;
    CachedTexture& e = seen.entry->second;
    if (e.lastUsed + 1 < buildCount_) e.pending = 0;  // not held: start counting again
    e.lastUsed = buildCount_;
    e.owner = ownerKey(sprite, silhouette);
    if (e.texture) return e.texture;
    // A picture that appears (not one that is changing size) at a size an earlier run
    // rasterised is read at once.
    ++e.pending;
    // So is one made ahead for a part shown now (its sprite may be on screen elsewhere).
    bool stored = e.pending == 1 && sprite.isVector() && RasterCache::enabled() &&
                  (appearing || (prep_ && prep_->ready(sprite, w, h, silhouette))) &&
                  RasterCache::has(sprite, w, h, silhouette);
    if (e.pending < (exactAtOnce_ ? 1 : kHoldFrames) && !stored) {
        // Held since the last build: the next builds make it (a size just passed, not yet).
        if (e.pending >= 2) settling_ = true;
        return nullptr;
    }
    if (!adoptStandIn(sprite, w, h, silhouette, e)) {
        if (collecting_ && sprite.isVector()) {
            jobs_.push_back({key, &sprite, w, h, silhouette});
            queued = true;
            return nullptr;
        }
        e.texture = makeTexture(sprite, w, h, silhouette);
        if (e.texture) SDL_QueryTexture(e.texture, nullptr, nullptr, &e.w, &e.h);
    }
    e.dropped = false;
    ++e.made;
    if (e.texture) exactMade(e.owner, w, h, true);
    return e.texture;
}

void Renderer::exactMade(std::uint64_t owner, int w, int h, bool inDraw) {
    // The stand-ins' scaled copies of about this size are not drawn any more.
    for (const auto& [key, t] : textures_)
        if (key[0] == 's' && t.owner == owner && t.texture)
            derived_.forgetNear(t.texture, w, h, inDraw ? buildCount_ : 0);
}

SDL_Texture* Renderer::spriteTexture(const Sprite& sprite, int w, int h, bool silhouette) {
    if (!sdl_) return nullptr;
    std::string key = standInKey(sprite, w, h, silhouette);
    auto it = textures_.find(key);
    if (it != textures_.end() && !it->second.dropped) {
        CachedTexture& found = it->second;
        found.lastUsed = buildCount_;
        markUse(found);
        // A live picture (a video) keeps its one texture: the new pixels go into it.
        if (sprite.isLive() && !silhouette && found.frame != sprite.frame()) {
            refresh(found.texture, sprite.bitmap());
            found.frame = sprite.frame();
        }
        return found.texture;
    }
    if (collecting_ && (sprite.isVector() || silhouette)) {
        jobs_.push_back({std::move(key), &sprite, w, h, silhouette});
        return nullptr;
    }
    if (it == textures_.end()) it = textures_.emplace(std::move(key), CachedTexture{}).first;
    CachedTexture& entry = it->second;
    entry.owner = ownerKey(sprite, silhouette);
    madeAhead_ = madeAhead_ || makingAhead_;
    markUse(entry);
    entry.texture = makeTexture(sprite, w, h, silhouette);
    entry.frame = sprite.frame();
    entry.lastUsed = buildCount_;
    entry.dropped = false;
    ++entry.made;
    if (entry.texture) SDL_QueryTexture(entry.texture, nullptr, nullptr, &entry.w, &entry.h);
    return entry.texture;
}

SDL_Texture* Renderer::textTexture(std::string_view text, const TextStyle& style, int& w, int& h,
                                   bool measuring) {
    w = h = 0;
    float ppu = outputPixelsPerUnit();
    // Beyond this a single glyph would outgrow the raster caps: drawn as no text.
    constexpr float kMaxFontPixels = 2048;
    if (!(style.fontSize * ppu <= kMaxFontPixels) ||
        !(style.wrapWidth * ppu <= RasterLimits::kMaxSide))
        return nullptr;
    int px = std::max(1, static_cast<int>(std::lround(style.fontSize * ppu)));
    int wrap = style.wrapWidth > 0 ? std::max(1, static_cast<int>(style.wrapWidth * ppu)) : 0;
    std::string key = "t" + style.font + "|" + std::to_string(px) + "|" + std::to_string(wrap) +
                      "|" + std::to_string(static_cast<int>(style.alignment)) + "|";
    key += text;
    // Where frames are built only now and then (headless), a measure keeps the size alone:
    // layouts measure far more texts than are ever drawn there, and the entries of frames that
    // are never built are never evicted. A text drawn later is made then.
    const bool sizeOnly = measuring && exactAtOnce_;
    auto it = textures_.find(key);
    if (it != textures_.end() && (!it->second.sizeOnly || sizeOnly)) {
        it->second.lastUsed = buildCount_;
        markUse(it->second);
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
    if (it != textures_.end()) {
        textures_.erase(it);
        ++erasures_;
    }
    CachedTexture entry;
    entry.lastUsed = buildCount_;
    madeAhead_ = madeAhead_ || makingAhead_;
    markUse(entry);
    if (makingAhead_ && !Resources::fontOpen(style.font, px)) aheadFonts_.emplace(style.font, px);
    auto font = Resources::font(style.font, px);
    if (font && sdl_) {
        TTF_Font* f = font->handle();
        TTF_SetFontWrappedAlign(f, style.alignment == TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                                   : style.alignment == TextAlign::Right
                                       ? TTF_WRAPPED_ALIGN_RIGHT
                                       : TTF_WRAPPED_ALIGN_CENTER);
        std::string s(text);
        SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(
            f, s.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
        if (surf) {
            if (sizeOnly) {
                entry.sizeOnly = true;
            } else {
                entry.texture = upload(surf, 0);
                ++texturesMade_;
            }
            entry.w = surf->w;
            entry.h = surf->h;
            SDL_FreeSurface(surf);
        }
    } else if (font) {
        std::string s(text);
        TTF_SizeUTF8(font->handle(), s.c_str(), &entry.w, &entry.h);
    }
    w = entry.w;
    h = entry.h;
    SDL_Texture* tex = entry.texture;
    textures_.emplace(std::move(key), entry);
    return tex;
}

void Renderer::rasteriseJobs() {
    // Rasterising is plain CPU work on immutable sprites; textures are made on this thread.
    std::sort(jobs_.begin(), jobs_.end(), [](auto& a, auto& b) { return a.key < b.key; });
    jobs_.erase(
        std::unique(jobs_.begin(), jobs_.end(), [](auto& a, auto& b) { return a.key == b.key; }),
        jobs_.end());
    static const unsigned cores = std::thread::hardware_concurrency();
    unsigned workers = std::max(1u, std::min<unsigned>(cores, 8));
    workers = std::min<unsigned>(workers, static_cast<unsigned>(jobs_.size()));
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < jobs_.size();) {
            RasterJob& j = jobs_[i];
            j.surface = RasterPrep::make(*j.sprite, j.w, j.h, j.silhouette);
            if (j.surface) j.opaque = isOpaque(j.surface);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    for (RasterJob& j : jobs_) {
        CachedTexture& e = textures_[j.key];
        e.lastUsed = buildCount_;
        e.owner = ownerKey(*j.sprite, j.silhouette);
        if (j.surface) {
            destroyTexture(e.texture);
            e.texture = upload(j.surface, j.opaque);
            e.dropped = false;
            ++e.made;
            e.w = j.surface->w;
            e.h = j.surface->h;
            SDL_FreeSurface(j.surface);
            // Between collecting and collecting again: no quad is kept.
            if (j.key[0] == 'e' && e.texture) exactMade(e.owner, j.w, j.h, false);
        }
        e.pending = std::max(e.pending, kHoldFrames);
    }
    jobs_.clear();
}

void Renderer::evict() {
    // Keep textures used recently: every third of a second drop what has not been drawn for a
    // second (old text, sizes passed once), and sooner when many pile up. Small ones stay for a
    // few seconds: an idle animation comes back to the same sizes every cycle. So does a big
    // picture that had to be made again after it was dropped (the mascot's stand-in while it
    // squashes): its entry outlives its texture to count that. A stand-in whose sprite is now
    // drawn from an exact raster goes after about a second, unless it had to be made again
    // (a pulse that rests longer comes back to it).
    bool crowded = textures_.size() >= 256;
    if (derived_.bytes() > kDerivedBudget) derived_.evict(buildCount_, 150);
    if (!crowded && buildCount_ % 10 != 0) return;
    derived_.evict(buildCount_, crowded ? 2 : 150);
    std::erase_if(seen_, [&](const auto& s) { return buildCount_ - s.second.last > 150; });
    for (auto it = textures_.begin(); it != textures_.end();) {
        CachedTexture& t = it->second;
        if (t.ahead) {  // its part is not shown yet
            ++it;
            continue;
        }
        bool small = static_cast<long>(t.w) * t.h <= 256 * 256;
        std::uint64_t keep = crowded ? 2 : !t.texture || small || t.made > 1 ? 150 : 30;
        if (t.texture && it->first[0] == 's' && t.made == 1 && keep > kStandInGrace) {
            auto s = seen_.find(t.owner);
            if (s != seen_.end() && s->second.exact == buildCount_) keep = kStandInGrace;
        }
        if (buildCount_ - t.lastUsed <= keep) {
            ++it;
        } else if (t.texture && !crowded && it->first[0] != 't') {
            destroyTexture(t.texture);
            t.texture = nullptr;
            t.dropped = true;
            ++it;
        } else {
            destroyTexture(t.texture);
            it = textures_.erase(it);
            ++erasures_;
        }
    }
}

void Renderer::dropUndrawn() {
    dropUnusedSince(buildCount_);
}

void Renderer::dropUnusedSince(std::uint64_t first) {
    derived_.evict(buildCount_, buildCount_ - first);
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.lastUsed >= first) {
            ++it;
            continue;
        }
        if (it->second.ahead) ++aheadVersion_;  // its part is to make it again
        destroyTexture(it->second.texture);
        it = textures_.erase(it);
        ++erasures_;
    }
    std::erase_if(seen_, [&](const auto& s) { return s.second.last < first; });
    // The fonts of the texts still held, and of those made since, stay open.
    std::set<std::pair<std::string_view, int>, std::less<>> fonts;
    for (const auto& [key, t] : textures_) {
        if (key[0] != 't') continue;
        auto bar = key.find('|');
        auto next = key.find('|', bar + 1);
        if (bar == std::string::npos || next == std::string::npos) continue;
        int px = std::atoi(key.c_str() + bar + 1);
        fonts.emplace(std::string_view(key).substr(1, bar - 1), px);
    }
    Resources::releaseFonts(
        [&](std::string_view path, int px) { return fonts.count(std::make_pair(path, px)) > 0; });
}

std::size_t Renderer::textureBytes() const {
    std::size_t n = derived_.bytes();
    for (const auto& [key, t] : textures_)
        if (t.texture) n += static_cast<std::size_t>(t.w) * t.h * 4;
    return n;
}

void Renderer::clearCache() {
    derived_.clear();
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
    ++erasures_;
    ++aheadVersion_;
    opaqueInside_.clear();
    opaqueRuns_.clear();
    flat_.clear();
    middles_.clear();
    visible_.clear();
    quads_.clear();
    previous_.clear();
    sizeChanged_ = true;
}

}  // namespace platform
