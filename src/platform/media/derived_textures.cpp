#include "platform/media/derived_textures.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/media/raster_transform.h"

namespace platform {

DerivedTextures::OpaqueRuns DerivedTextures::opaqueRuns(const void* pixels, int pitch, int w,
                                                        int h) {
    OpaqueRuns runs(static_cast<std::size_t>(std::max(h, 0)));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
        int best = 0, bestAt = 0;
        for (int x = 0; x < w;) {
            if (row[x] >> 24 != 255) {
                ++x;
                continue;
            }
            int end = x;
            while (end < w && row[end] >> 24 == 255) ++end;
            if (end - x > best) best = end - x, bestAt = x;
            x = end;
        }
        runs[static_cast<std::size_t>(y)] = {static_cast<std::uint16_t>(bestAt),
                                             static_cast<std::uint16_t>(bestAt + best)};
    }
    return runs;
}

std::shared_ptr<const DerivedTextures::Visible> DerivedTextures::visible(const void* pixels,
                                                                         int pitch, int w, int h) {
    auto v = std::make_shared<Visible>();
    v->rows.resize(static_cast<std::size_t>(std::max(h, 0)));
    v->x0 = w;
    v->y0 = h;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
        int left = 0, right = w;
        while (left < w && row[left] >> 24 == 0) ++left;
        if (left == w) continue;
        while (row[right - 1] >> 24 == 0) --right;
        v->rows[static_cast<std::size_t>(y)] = {static_cast<std::uint16_t>(left),
                                                static_cast<std::uint16_t>(right)};
        v->x0 = std::min(v->x0, left);
        v->x1 = std::max(v->x1, right);
        v->y0 = std::min(v->y0, y);
        v->y1 = y + 1;
    }
    if (v->x1 <= v->x0) v->x0 = v->y0 = v->x1 = v->y1 = 0;
    return v;
}

std::size_t DerivedTextures::Hash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.source);
    for (int v : {k.w, k.h, k.angle, static_cast<int>(k.flip)})
        h = h * 1000003u ^ std::hash<int>()(v);
    h = h * 1000003u ^ std::hash<std::uint32_t>()(k.tint);
    return h;
}

DerivedTextures::Copy DerivedTextures::get(SDL_Renderer* sdl, SDL_Texture* source, int w, int h,
                                           float degrees, std::uint8_t flip, std::uint64_t frame,
                                           std::uint32_t tint) {
    if (!sdl || !source || w < 1 || h < 1) return {};
    Key key{source, w, h, static_cast<int>(std::lround(degrees * 100)), flip, tint};
    if (key.angle == 0) {
        // A copy within a pixel of the size is as good (the renderer draws pictures within a
        // pixel of their size 1:1 anyway): a squash or a pulse needs half as many copies.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                auto near = entries_.find(Key{source, w + dx, h + dy, 0, flip, tint});
                if (near != entries_.end() && near->second.copy.texture) {
                    near->second.lastUsed = frame;
                    return near->second.copy;
                }
            }
    }
    auto [it, added] = entries_.try_emplace(key);
    if (added) it->second.firstAsked = frame;
    it->second.lastUsed = frame;
    if (it->second.copy.texture) return it->second.copy;
    int sw = 0, sh = 0;
    SDL_QueryTexture(source, nullptr, nullptr, &sw, &sh);
    // Only in another colour (a shadow, coloured text): made at once, as it will be drawn so
    // again; faded, it is likely fading on, and waits as a size does.
    const bool tintOnly =
        key.angle == 0 && flip == 0 && w == sw && h == sh && tint != kWhite && (tint & 255) == 255;
    if (key.angle == 0 && !tintOnly) {
        if (it->second.firstAsked == frame) return {};  // not yet asked in another frame
        // A copy two pixels off: this one goes a pixel further away, so that the copies of a
        // pulse lie three pixels apart and each serves three sizes.
        int dw = 0, dh = 0;
        for (int dy = -2; dy <= 2 && !dw && !dh; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                if (std::abs(dx) < 2 && std::abs(dy) < 2) continue;
                auto near = entries_.find(Key{source, w + dx, h + dy, 0, flip, tint});
                if (near == entries_.end() || !near->second.copy.texture) continue;
                dw = dx == 2 ? -1 : dx == -2 ? 1 : 0;
                dh = dy == 2 ? -1 : dy == -2 ? 1 : 0;
                break;
            }
        if ((dw || dh) && w + dw >= 1 && h + dh >= 1) {
            entries_.erase(it);
            key.w = w += dw;
            key.h = h += dh;
            it = entries_.try_emplace(key).first;
            it->second.lastUsed = frame;
        }
    }
    Entry& e = it->second;
    SDL_Surface* view = nullptr;
    if (SDL_LockTextureToSurface(source, nullptr, &view) != 0) return {};
    // Turned or mirrored (a shake, a spin: a new copy every frame) in its own colours: made
    // straight into the new texture's pixels.
    int ow = 0, oh = 0;
    std::uint32_t format = 0;
    if ((key.angle != 0 || flip != 0) && tint == kWhite &&
        RasterTransform::outputOf(view, w, h, degrees, ow, oh, format)) {
        SDL_Texture* t = SDL_CreateTexture(sdl, format, SDL_TEXTUREACCESS_STREAMING, ow, oh);
        SDL_Surface* into = nullptr;
        bool made =
            t && SDL_LockTextureToSurface(t, nullptr, &into) == 0 &&
            RasterTransform::applyInto(view, w, h, degrees, (flip & SDL_FLIP_HORIZONTAL) != 0,
                                       (flip & SDL_FLIP_VERTICAL) != 0, into);
        SDL_UnlockTexture(source);
        if (made) keep(e, t, into, key.angle != 0, source);
        if (t) SDL_UnlockTexture(t);
        if (!made && t) SDL_DestroyTexture(t);
        return e.copy;
    }
    // Only tinted: the pixels as they are (scaling to the same size would blur them a little).
    const bool same = key.angle == 0 && flip == 0 && w == sw && h == sh;
    SDL_Surface* made =
        same ? SDL_ConvertSurface(view, view->format, 0)
             : RasterTransform::apply(view, w, h, degrees, (flip & SDL_FLIP_HORIZONTAL) != 0,
                                      (flip & SDL_FLIP_VERTICAL) != 0);
    SDL_UnlockTexture(source);
    if (made && tint != kWhite) made = RasterTransform::tinted(made, tint);
    if (!made) return {};
    // Streaming, as its source is: the renderer reads its rows when it composes a changed area.
    SDL_Texture* t =
        SDL_CreateTexture(sdl, made->format->format, SDL_TEXTUREACCESS_STREAMING, made->w, made->h);
    if (t && SDL_UpdateTexture(t, nullptr, made->pixels, made->pitch) != 0) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    // A turned copy has transparent corners, a faded one is see-through.
    if (t) keep(e, t, made, key.angle != 0 || (tint & 255) != 255, source);
    SDL_FreeSurface(made);
    return e.copy;
}

void DerivedTextures::keep(Entry& e, SDL_Texture* t, SDL_Surface* pixels, bool blended,
                           SDL_Texture* source) {
    // A scaled copy is as opaque as its source.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &mode);
    SDL_SetTextureBlendMode(t, blended ? SDL_BLENDMODE_BLEND : mode);
    e.copy = {t, pixels->w, pixels->h};
    if (pixels->format->format == SDL_PIXELFORMAT_ARGB8888 && pixels->w <= 65535 &&
        !SDL_MUSTLOCK(pixels)) {
        runs_[t] = opaqueRuns(pixels->pixels, pixels->pitch, pixels->w, pixels->h);
        visible_[t] = visible(pixels->pixels, pixels->pitch, pixels->w, pixels->h);
    }
    e.bytes = static_cast<std::size_t>(pixels->h) * pixels->pitch;
    bytes_ += e.bytes;
}

void DerivedTextures::drop(std::unordered_map<Key, Entry, Hash>::iterator it) {
    if (it->second.copy.texture) {
        runs_.erase(it->second.copy.texture);
        visible_.erase(it->second.copy.texture);
        SDL_DestroyTexture(it->second.copy.texture);
    }
    bytes_ -= it->second.bytes;
    entries_.erase(it);
}

void DerivedTextures::evict(std::uint64_t frame, std::uint64_t keep) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto next = std::next(it);
        if (frame - it->second.lastUsed > keep) drop(it);
        it = next;
    }
    if (bytes_ <= budget_) return;
    // Over budget (a shake or a spin makes a copy every frame): the least recently drawn go,
    // found in one pass and sorted, not a pass over every copy for each one dropped.
    std::vector<std::unordered_map<Key, Entry, Hash>::iterator> old;
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.copy.texture && it->second.lastUsed < frame) old.push_back(it);
    std::stable_sort(old.begin(), old.end(), [](const auto& a, const auto& b) {
        return a->second.lastUsed < b->second.lastUsed;
    });
    for (auto it : old) {
        if (bytes_ <= budget_) break;
        drop(it);
    }
}

void DerivedTextures::forget(SDL_Texture* source) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto next = std::next(it);
        if (it->first.source == source) drop(it);
        it = next;
    }
}

void DerivedTextures::forgetNear(SDL_Texture* source, int w, int h, std::uint64_t inUse) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto next = std::next(it);
        const Key& k = it->first;
        if (k.source == source && k.angle == 0 && std::abs(k.w - w) <= 1 &&
            std::abs(k.h - h) <= 1 && (inUse == 0 || it->second.lastUsed != inUse))
            drop(it);
        it = next;
    }
}

void DerivedTextures::clear() {
    for (auto& [key, e] : entries_)
        if (e.copy.texture) SDL_DestroyTexture(e.copy.texture);
    entries_.clear();
    runs_.clear();
    visible_.clear();
    bytes_ = 0;
}

}  // namespace platform
