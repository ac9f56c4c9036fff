// Renderer's drawing: what changed between two frames (damage), and drawing the quads into the
// SDL renderer's target, whole or only the changed areas.
#include "platform/media/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <tuple>

#include "platform/media/camera.h"
#include "platform/media/row_blend.h"

namespace platform {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

SDL_Rect bounds(float x, float y, float w, float h, float angle) {
    float cx = x + w * 0.5f, cy = y + h * 0.5f;
    float hw = w * 0.5f, hh = h * 0.5f;
    if (angle != 0) {
        float r = angle * kDegToRad;
        float c = std::abs(std::cos(r)), s = std::abs(std::sin(r));
        float nw = hw * c + hh * s, nh = hw * s + hh * c;
        hw = nw;
        hh = nh;
    }
    // Two pixels of margin for filtering and rounding.
    int x0 = static_cast<int>(std::floor(cx - hw)) - 2;
    int y0 = static_cast<int>(std::floor(cy - hh)) - 2;
    int x1 = static_cast<int>(std::ceil(cx + hw)) + 2;
    int y1 = static_cast<int>(std::ceil(cy + hh)) + 2;
    return {x0, y0, x1 - x0, y1 - y0};
}

bool touches(const SDL_Rect& a, const SDL_Rect& b, int slack) {
    return a.x - slack < b.x + b.w && b.x - slack < a.x + a.w && a.y - slack < b.y + b.h &&
           b.y - slack < a.y + a.h;
}
}  // namespace

void Renderer::computeDamage() {
    damage_.clear();
    // What appeared and what went away: the symmetric difference of the two quad sets.
    auto key = [](const Quad& q) {
        return std::tie(q.texture, q.x, q.y, q.w, q.h, q.angle, q.rgba, q.flip, q.frame);
    };
    auto less = [&](const Quad& a, const Quad& b) { return key(a) < key(b); };
    std::vector<Quad> now = quads_, before = previous_;
    std::sort(now.begin(), now.end(), less);
    std::sort(before.begin(), before.end(), less);
    std::vector<Quad>& changed = changedQuads_;
    changed.clear();
    std::set_symmetric_difference(now.begin(), now.end(), before.begin(), before.end(),
                                  std::back_inserter(changed), less);
    if (changed.empty()) {  // the same quads in a new order: redraw it all
        fullDamage_ = true;
        return;
    }
    SDL_Rect screen{0, 0, outW_, outH_};
    for (const Quad& q : changed) {
        // A picture drawn 1:1 changes nothing where it is clear (the mascot's picture is clear
        // over a third of its square).
        SDL_Rect r = q.boxed
                         ? SDL_Rect{q.seenX0, q.seenY0, q.seenX1 - q.seenX0, q.seenY1 - q.seenY0}
                         : bounds(q.x, q.y, q.w, q.h, q.angle),
                 area;
        if (!SDL_IntersectRect(&r, &screen, &area)) continue;
        // Merge with every area it touches, until nothing more merges.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < damage_.size(); ++i)
                if (touches(damage_[i], area, 8)) {
                    SDL_Rect u;
                    SDL_UnionRect(&area, &damage_[i], &u);
                    area = u;
                    damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(i));
                    merged = true;
                    break;
                }
        }
        damage_.push_back(area);
    }
    long total = 0;
    for (auto& r : damage_) total += static_cast<long>(r.w) * r.h;
    // The areas are apart, so drawing them costs what their pixels do, and a little for each:
    // only past three quarters of the screen (or with very many pieces) is the whole cheaper.
    // A board sliding in over half the screen is still drawn where it moved.
    if (damage_.size() > 48 || total * 4 > 3L * outW_ * outH_) fullDamage_ = true;
}

const std::vector<SDL_Rect>& Renderer::renderChanges() {
    if (fullDamage_ || !sdl_) {
        render();
        damage_.clear();
        return damage_;
    }
    for (const SDL_Rect& r : damage_) drawQuads(&r);
    SDL_RenderSetClipRect(sdl_, nullptr);
    return damage_;
}

void Renderer::render() {
    if (sdl_) drawQuads(nullptr);
}

bool Renderer::firstQuadCovers(const SDL_Rect& area, bool& inside) const {
    inside = false;
    if (quads_.empty()) return false;
    const Quad& q = quads_.front();
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(q.texture, &mode);
    inside = mode != SDL_BLENDMODE_NONE && opaqueInside_.count(q.texture) && q.rgba == 0xffffffff;
    if ((mode != SDL_BLENDMODE_NONE && !inside) || (q.rgba & 255) != 255 || q.angle != 0 ||
        q.flip != 0) {
        inside = false;
        return false;
    }
    // Scaled edges land on rounded pixels: ask a pixel more then (and one for the border).
    bool whole = q.x == std::floor(q.x) && q.y == std::floor(q.y) && q.w == std::floor(q.w) &&
                 q.h == std::floor(q.h);
    float m = (whole ? 0.f : 1.f) + (inside ? (whole ? 1.f : 2.f) : 0.f);
    return q.x <= area.x - m && q.y <= area.y - m && q.x + q.w >= area.x + area.w + m &&
           q.y + q.h >= area.y + area.h + m;
}

bool Renderer::drawnPlain(const Quad& q, int& tw, int& th) {
    if (q.rgba != 0xffffffff || q.angle != 0 || q.flip != 0 || q.x != std::floor(q.x) ||
        q.y != std::floor(q.y))
        return false;
    SDL_QueryTexture(q.texture, nullptr, nullptr, &tw, &th);
    return q.w == static_cast<float>(tw) && q.h == static_cast<float>(th);
}

void Renderer::findCovers(const SDL_Rect& area, std::vector<Cover>& covers) const {
    covers.clear();
    for (std::size_t i = 1; i < quads_.size(); ++i) {
        const Quad& q = quads_[i];
        int tw = 0, th = 0;
        if (!drawnPlain(q, tw, th)) continue;
        const SDL_Rect at{static_cast<int>(q.x), static_cast<int>(q.y), tw, th};
        if (!SDL_HasIntersection(&at, &area)) continue;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(q.texture, &mode);
        const DerivedTextures::OpaqueRuns* runs = nullptr;
        if (mode != SDL_BLENDMODE_NONE) {  // an opaque picture is copied over the whole of it
            auto it = opaqueRuns_.find(q.texture);
            runs = it != opaqueRuns_.end() ? &it->second : derived_.runsOf(q.texture);
            if (!runs || runs->size() != static_cast<std::size_t>(th)) continue;
        }
        covers.push_back({at, runs});
    }
}

bool Renderer::copyRows(const Quad& q, const SDL_Rect& area, const std::vector<Cover>& covers) {
    // SDL copies a picture with an alpha channel into a window without one pixel by pixel,
    // masking each: slower than copying rows, and this is under every changed area. Where a
    // later quad's opaque pixels will lie, nothing is copied: on a changed area this touches
    // a good deal less memory (the mascot, a board).
    SDL_Surface* target = targetSurface_;
    if (!target || target->format->BytesPerPixel != 4 || SDL_MUSTLOCK(target)) return false;
    std::uint32_t format = 0;
    int tw = 0, th = 0;
    SDL_QueryTexture(q.texture, &format, nullptr, &tw, &th);
    const SDL_PixelFormat* tf = target->format;
    const bool sameLayout =
        (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) &&
        tf->Rmask == 0xff0000 && tf->Gmask == 0xff00 && tf->Bmask == 0xff;
    if (!sameLayout || q.angle != 0 || q.flip != 0 || q.w != static_cast<float>(tw) ||
        q.h != static_cast<float>(th) || q.x != std::floor(q.x) || q.y != std::floor(q.y))
        return false;
    const SDL_Rect placed{static_cast<int>(q.x), static_cast<int>(q.y), tw, th};
    const SDL_Rect bounds{0, 0, target->w, target->h};
    SDL_Rect inArea, part;
    if (!SDL_IntersectRect(&placed, &area, &inArea) || !SDL_IntersectRect(&inArea, &bounds, &part))
        return true;  // nothing of it to draw here
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(q.texture, nullptr, &pixels, &pitch) != 0) return false;
    SDL_RenderFlush(sdl_);  // what SDL still holds is drawn before the rows go under it
    const auto* src = static_cast<const std::uint8_t*>(pixels) +
                      static_cast<std::ptrdiff_t>(part.y - placed.y) * pitch +
                      static_cast<std::ptrdiff_t>(part.x - placed.x) * 4;
    auto* dst = static_cast<std::uint8_t*>(target->pixels) +
                static_cast<std::ptrdiff_t>(part.y) * target->pitch +
                static_cast<std::ptrdiff_t>(part.x) * 4;
    const int end = part.x + part.w;
    constexpr std::size_t kMaxCuts = 8;
    std::pair<int, int> cuts[kMaxCuts];
    for (int y = part.y; y < part.y + part.h; ++y, src += pitch, dst += target->pitch) {
        std::size_t n = 0;
        for (const Cover& c : covers) {
            if (y < c.at.y || y >= c.at.y + c.at.h || n == kMaxCuts) continue;
            int a = c.at.x, b = c.at.x + c.at.w;
            if (c.runs) {
                const auto& run = (*c.runs)[static_cast<std::size_t>(y - c.at.y)];
                a = c.at.x + run.first;
                b = c.at.x + run.second;
            }
            a = std::max(a, part.x);
            b = std::min(b, end);
            if (a < b) cuts[n++] = {a, b};
        }
        for (std::size_t i = 1; i < n; ++i)  // a few at most: in order of where they start
            for (std::size_t j = i; j > 0 && cuts[j].first < cuts[j - 1].first; --j)
                std::swap(cuts[j], cuts[j - 1]);
        int x = part.x;
        auto copy = [&](int from, int to) {
            const auto at = static_cast<std::ptrdiff_t>(from - part.x) * 4;
            std::memcpy(dst + at, src + at, static_cast<std::size_t>(to - from) * 4);
        };
        for (std::size_t i = 0; i < n; ++i) {
            if (cuts[i].first > x) copy(x, cuts[i].first);
            x = std::max(x, cuts[i].second);
        }
        if (x < end) copy(x, end);
    }
    SDL_UnlockTexture(q.texture);
    return true;
}

// SDL's software renderer blends a stretched texture pixel by pixel through its generic
// blitter: a veil over the window took 16 ms that way, a fill of the same colour about a tenth.
void Renderer::fillFlat(const Quad& q, std::uint32_t rgba) {
    // Tinted as SDL tints a texture: each channel times the tint's, over 255.
    auto tint = [&](int shift) {
        return static_cast<Uint8>(((rgba >> shift) & 255) * ((q.rgba >> shift) & 255) / 255);
    };
    const Uint8 a = tint(0);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(q.texture, &mode);
    SDL_SetRenderDrawBlendMode(sdl_,
                               mode == SDL_BLENDMODE_NONE && a == 255 ? mode : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, tint(24), tint(16), tint(8), a);
    SDL_FRect dst{q.x, q.y, q.w, q.h};
    SDL_RenderFillRectF(sdl_, &dst);
}

bool Renderer::composeArea(const SDL_Rect& area) {
    SDL_Surface* target = targetSurface_;
    if (!target || quads_.empty() || target->format->BytesPerPixel != 4 || SDL_MUSTLOCK(target))
        return false;
    const SDL_PixelFormat* tf = target->format;
    if (tf->Rmask != 0xff0000 || tf->Gmask != 0xff00 || tf->Bmask != 0xff) return false;
    const SDL_Rect screen{0, 0, target->w, target->h};
    SDL_Rect part;
    if (!SDL_IntersectRect(&area, &screen, &part)) return true;
    bool inside = false;
    if (!firstQuadCovers(part, inside)) return false;
    layers_.clear();
    auto unlockAll = [this] {
        for (const Layer& l : layers_) SDL_UnlockTexture(l.texture);
    };
    for (std::size_t i = 0; i < quads_.size(); ++i) {
        const Quad& q = quads_[i];
        std::uint32_t format = 0;
        int tw = 0, th = 0;
        SDL_QueryTexture(q.texture, &format, nullptr, &tw, &th);
        const SDL_Rect at{static_cast<int>(std::floor(q.x)), static_cast<int>(std::floor(q.y)), tw,
                          th};
        if (!SDL_HasIntersection(&at, &part)) continue;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(q.texture, &mode);
        // The background inside its opaque border is copied, as copyRows copies it.
        const bool copy = mode == SDL_BLENDMODE_NONE || (i == 0 && inside);
        const bool simple =
            q.rgba == 0xffffffff && q.angle == 0 && q.flip == 0 &&
            q.x == static_cast<float>(at.x) && q.y == static_cast<float>(at.y) &&
            q.w == static_cast<float>(tw) && q.h == static_cast<float>(th) &&
            (copy ? format == tf->format ||
                        (mode == SDL_BLENDMODE_BLEND && format == SDL_PIXELFORMAT_ARGB8888)
                  : mode == SDL_BLENDMODE_BLEND && format == SDL_PIXELFORMAT_ARGB8888 &&
                        RowBlend::matchesSdl(format, tf->format));
        void* pixels = nullptr;
        int pitch = 0;
        if (!simple || SDL_LockTexture(q.texture, nullptr, &pixels, &pitch) != 0) {
            unlockAll();
            return false;
        }
        const DerivedTextures::OpaqueRuns* runs = nullptr;
        if (!copy) {
            auto it = opaqueRuns_.find(q.texture);
            runs = it != opaqueRuns_.end() ? &it->second : derived_.runsOf(q.texture);
            if (runs && runs->size() != static_cast<std::size_t>(th)) runs = nullptr;
        }
        layers_.push_back(
            {static_cast<const std::uint8_t*>(pixels), pitch, at, !copy, runs, q.texture});
    }
    SDL_RenderFlush(sdl_);  // nothing SDL still holds is drawn over these rows later
    // The quads that changed here: only where one of them is (or was) visible does a pixel
    // change.
    changedHere_.clear();
    for (const Quad& q : changedQuads_) {
        const SDL_Rect r =
            q.boxed ? SDL_Rect{q.seenX0, q.seenY0, q.seenX1 - q.seenX0, q.seenY1 - q.seenY0}
                    : bounds(q.x, q.y, q.w, q.h, q.angle);
        if (SDL_HasIntersection(&r, &part)) changedHere_.emplace_back(r, &q);
    }
    constexpr std::size_t kMaxCuts = 8;
    std::pair<int, int> cuts[kMaxCuts];
    // Row y from x0 to x1: the layers in order.
    auto compose = [&](int y, std::uint32_t* dst, int x0, int x1) {
        auto src = [&](const Layer& l, int x) {
            return reinterpret_cast<const std::uint32_t*>(
                       l.pixels + static_cast<std::ptrdiff_t>(y - l.at.y) * l.pitch) +
                   (x - l.at.x);
        };
        // The span of a layer on this row within [x0, x1) (empty when it is not on it), and
        // the part of it that is opaque.
        auto span = [&](const Layer& l, int& a, int& b) {
            a = std::max(x0, l.at.x);
            b = std::min(x1, l.at.x + l.at.w);
            return y >= l.at.y && y < l.at.y + l.at.h && a < b;
        };
        auto opaque = [&](const Layer& l, int& a, int& b) {
            if (!span(l, a, b)) return false;
            if (!l.blend) return true;
            if (!l.runs) return false;
            const auto& run = (*l.runs)[static_cast<std::size_t>(y - l.at.y)];
            a = std::max(a, l.at.x + run.first);
            b = std::min(b, l.at.x + run.second);
            return a < b;
        };
        for (std::size_t k = 0; k < layers_.size(); ++k) {
            const Layer& l = layers_[k];
            int a = 0, b = 0;
            if (!span(l, a, b)) continue;
            if (k == 0) {
                // The background, but not where a later layer's opaque pixels will lie.
                std::size_t n = 0;
                for (std::size_t j = 1; j < layers_.size() && n < kMaxCuts; ++j) {
                    int ca = 0, cb = 0;
                    if (opaque(layers_[j], ca, cb) && std::max(ca, a) < std::min(cb, b))
                        cuts[n++] = {std::max(ca, a), std::min(cb, b)};
                }
                std::sort(cuts, cuts + n);
                int x = a;
                for (std::size_t i = 0; i < n; ++i) {
                    if (cuts[i].first > x)
                        std::memcpy(dst + x, src(l, x),
                                    static_cast<std::size_t>(cuts[i].first - x) * 4);
                    x = std::max(x, cuts[i].second);
                }
                if (x < b) std::memcpy(dst + x, src(l, x), static_cast<std::size_t>(b - x) * 4);
                continue;
            }
            if (!l.blend) {
                std::memcpy(dst + a, src(l, a), static_cast<std::size_t>(b - a) * 4);
                continue;
            }
            int oa = a, ob = a;
            if (!opaque(l, oa, ob)) oa = ob = a;
            RowBlend::blend(src(l, a), dst + a, oa - a);
            if (ob > oa) std::memcpy(dst + oa, src(l, oa), static_cast<std::size_t>(ob - oa) * 4);
            RowBlend::blend(src(l, ob), dst + ob, b - ob);
        }
    };
    auto* row = static_cast<std::uint8_t*>(target->pixels) +
                static_cast<std::ptrdiff_t>(part.y) * target->pitch;
    for (int y = part.y; y < part.y + part.h; ++y, row += target->pitch) {
        // This row's spans of what changed, merged.
        spans_.clear();
        for (const auto& [r, q] : changedHere_) {
            if (y < r.y || y >= r.y + r.h) continue;
            if (!q->visible) {
                spans_.emplace_back(r.x, r.x + r.w);
                continue;
            }
            const auto& s = q->visible->rows[static_cast<std::size_t>(y - static_cast<int>(q->y))];
            if (s.first < s.second)
                spans_.emplace_back(static_cast<int>(q->x) + s.first,
                                    static_cast<int>(q->x) + s.second);
        }
        std::sort(spans_.begin(), spans_.end());
        for (std::size_t i = 0, n = spans_.size(); i < n;) {
            const int a = std::max(spans_[i].first, part.x);
            int b = spans_[i].second;
            for (++i; i < n && spans_[i].first <= b; ++i) b = std::max(b, spans_[i].second);
            b = std::min(b, part.x + part.w);
            if (a < b) compose(y, reinterpret_cast<std::uint32_t*>(row), a, b);
        }
    }
    unlockAll();
    return true;
}

void Renderer::drawQuads(const SDL_Rect* clip) {
    // A changed area of pictures drawn 1:1: composed row by row, each pixel written once.
    if (clip && composeArea(*clip)) return;
    // Under the opaque middle of a picture over much of the area (an open panel) nothing shows.
    const SDL_Rect area = clip ? *clip : SDL_Rect{0, 0, outW_, outH_};
    SDL_Rect hidden{};
    const std::size_t top = hiddenUnder(area, hidden);
    if (top == 0) return drawFrom(clip, 0);
    SDL_Rect bands[4];
    for (int i = 0, n = bandsAround(area, hidden, bands); i < n; ++i) drawFrom(&bands[i], 0);
    drawFrom(&hidden, top);
    SDL_RenderSetClipRect(sdl_, clip);
}

void Renderer::drawFrom(const SDL_Rect* clip, std::size_t from) {
    std::uint32_t c = pack(Camera::main().backgroundColor);
    SDL_SetRenderDrawColor(sdl_, c >> 24, (c >> 16) & 255, (c >> 8) & 255, 255);
    SDL_RenderSetClipRect(sdl_, clip);
    // Under an opaque first picture (a background) the fill would be painted over at once.
    SDL_Rect area = clip ? *clip : SDL_Rect{0, 0, outW_, outH_};
    bool copyFirst = false;
    if (from == 0 && !firstQuadCovers(area, copyFirst)) {
        if (clip) {
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(sdl_, clip);
        } else {
            SDL_RenderClear(sdl_);
        }
    }
    for (std::size_t i = from; i < quads_.size(); ++i) {
        const Quad& q = quads_[i];
        // A background opaque inside its border, over an area inside it: copied.
        if (copyFirst && (findCovers(area, covers_), copyRows(q, area, covers_))) {
            copyFirst = false;
            continue;
        }
        if (copyFirst) {
            SDL_SetTextureColorMod(q.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(q.texture, 255);
            SDL_SetTextureBlendMode(q.texture, SDL_BLENDMODE_NONE);
            SDL_FRect dst{q.x, q.y, q.w, q.h};
            SDL_RenderCopyF(sdl_, q.texture, nullptr, &dst);
            SDL_SetTextureBlendMode(q.texture, SDL_BLENDMODE_BLEND);
            copyFirst = false;
            continue;
        }
        if (clip) {
            SDL_Rect b = bounds(q.x, q.y, q.w, q.h, q.angle);
            if (!SDL_HasIntersection(&b, clip)) continue;
        }
        if (auto flat = flat_.find(q.texture); flat != flat_.end() && q.angle == 0) {
            fillFlat(q, flat->second);
            continue;
        }
        SDL_SetTextureColorMod(q.texture, q.rgba >> 24, (q.rgba >> 16) & 255, (q.rgba >> 8) & 255);
        SDL_SetTextureAlphaMod(q.texture, q.rgba & 255);
        SDL_FRect dst{q.x, q.y, q.w, q.h};
        // An opaque picture that is faded or turned (transparent corners) is blended after all.
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(q.texture, &mode);
        bool blendNow = mode == SDL_BLENDMODE_NONE && ((q.rgba & 255) < 255 || q.angle != 0);
        if (blendNow) SDL_SetTextureBlendMode(q.texture, SDL_BLENDMODE_BLEND);
        if (q.angle == 0 && q.flip == 0)
            SDL_RenderCopyF(sdl_, q.texture, nullptr, &dst);
        else
            SDL_RenderCopyExF(sdl_, q.texture, nullptr, &dst, q.angle, nullptr,
                              static_cast<SDL_RendererFlip>(q.flip));
        if (blendNow) SDL_SetTextureBlendMode(q.texture, SDL_BLENDMODE_NONE);
    }
}

}  // namespace platform
