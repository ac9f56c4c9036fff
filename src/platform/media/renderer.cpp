#include "platform/media/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <numbers>
#include <thread>
#include <tuple>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/media/camera.h"
#include "platform/media/raster_cache.h"
#include "platform/media/raster_limits.h"
#include "platform/media/resources.h"

namespace platform {
namespace {
Renderer* gCurrent = nullptr;

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

std::uint32_t pack(Color c) {
    auto ch = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
    };
    return ch(c.r) << 24 | ch(c.g) << 16 | ch(c.b) << 8 | ch(c.a);
}

// Raster sizes come in steps of 1/8 to 1/16 of the size, so a sprite that is tweened through
// many sizes is rasterised a handful of times, never more than ~12% larger than drawn.
int bucket(float px) {
    int n = std::max(1, static_cast<int>(std::ceil(px)));
    // Big pictures (backgrounds) start at half resolution: four times quicker to rasterise,
    // so a scene's first frame shows sooner; the exact size follows a few frames later.
    if (n > 640) n = (n + 1) / 2;
    if (n <= 16) return std::max(n, 4);
    int step = 1;
    while (step * 16 < n) step *= 2;
    return (n + step - 1) / step * step;
}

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

// A texture from a surface (in the texture format already when it came from rasterise(), so
// this is a plain copy on the drawing thread).
SDL_Texture* upload(SDL_Renderer* sdl, SDL_Surface* s, int opaque = -1) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, s);
    if (!t) return nullptr;
    if (opaque < 0) opaque = isOpaque(s);
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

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

// A raster of the sprite at w x h: from the disk cache when it is there (kept for next time
// when it is not). Bitmaps are their own surface.
SDL_Surface* rasterise(const Sprite& sprite, int w, int h, bool silhouette) {
    bool cached = sprite.isVector() && RasterCache::enabled();
    if (cached)
        if (SDL_Surface* s = RasterCache::load(sprite, w, h, silhouette)) return s;
    SDL_Surface* s = sprite.rasterize(w, h);
    if (!s) return nullptr;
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
}  // namespace

Renderer::Renderer(Engine& engine, SDL_Renderer* sdl) : engine_(engine), sdl_(sdl) {
    gCurrent = this;
    if (sdl_) SDL_GetRendererOutputSize(sdl_, &outW_, &outH_);
}

Renderer::~Renderer() {
    clearCache();
    if (gCurrent == this) gCurrent = nullptr;
}

Renderer* Renderer::current() {
    return gCurrent;
}

void Renderer::setOutputSize(int w, int h) {
    if (w == outW_ && h == outH_) return;
    outW_ = std::max(1, w);
    outH_ = std::max(1, h);
    sizeChanged_ = true;
}

void Renderer::setTarget(SDL_Renderer* sdl) {
    clearCache();
    sdl_ = sdl;
    if (sdl_) {
        int w = outW_, h = outH_;
        SDL_GetRendererOutputSize(sdl_, &w, &h);
        setOutputSize(w, h);
    }
}

float Renderer::outputPixelsPerUnit() const {
    return static_cast<float>(outH_) / (2 * Camera::main().orthographicSize);
}

Placement Renderer::place(const SceneObject& object, Vec2 localCenter, Vec2 localSize) const {
    Placement p;
    Vec3 c = object.localToWorld({localCenter.x, localCenter.y, 0});
    Vec3 scale = object.lossyScale();
    Vec3 rot = object.rotation();
    p.center = {c.x, c.y};
    // A turn about x or y foreshortens the picture, as a card flip does.
    p.size = {localSize.x * scale.x * std::cos(rot.y * kDegToRad),
              localSize.y * scale.y * std::cos(rot.x * kDegToRad)};
    p.angle = rot.z;
    return p;
}

void Renderer::addQuad(SDL_Texture* t, const Placement& where, Color color) {
    if (!t) return;
    const Camera& cam = Camera::main();
    float ppu = outputPixelsPerUnit();
    float cx = outW_ * 0.5f + (where.center.x - cam.position.x) * ppu;
    float cy = outH_ * 0.5f - (where.center.y - cam.position.y) * ppu;
    float w = std::abs(where.size.x) * ppu, h = std::abs(where.size.y) * ppu;
    if (w < 0.5f || h < 0.5f) return;
    Quad q;
    q.texture = t;
    q.x = cx - w * 0.5f;
    q.y = cy - h * 0.5f;
    q.w = w;
    q.h = h;
    q.angle = -where.angle;  // world turns counter-clockwise, the screen's y points down
    if (q.angle == 0) {
        // Within a pixel of the texture's own size: draw it 1:1 on whole pixels (crisp, and
        // the software blitter's fast path).
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        if (std::abs(tw - w) <= 1.f && std::abs(th - h) <= 1.f) {
            q.w = static_cast<float>(tw);
            q.h = static_cast<float>(th);
            q.x = std::round(cx - q.w * 0.5f);
            q.y = std::round(cy - q.h * 0.5f);
        }
    }
    q.rgba = pack(color);
    q.flip = static_cast<std::uint8_t>((where.size.x < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                       (where.size.y < 0 ? SDL_FLIP_VERTICAL : 0));
    quads_.push_back(q);
}

void Renderer::drawSprite(const Sprite& sprite, const Placement& where, Color color,
                          bool silhouette) {
    if (color.a <= 0) return;
    float ppu = outputPixelsPerUnit();
    float w = std::abs(where.size.x) * ppu, h = std::abs(where.size.y) * ppu;
    if (w < 0.5f || h < 0.5f) return;
    // A picture asked at a size beyond what may be made is not drawn, as a missing one (and
    // the sizes below stay within int).
    if (!(w <= RasterLimits::kMaxSide && h <= RasterLimits::kMaxSide &&
          static_cast<double>(w) * h <= static_cast<double>(RasterLimits::kMaxPixels))) {
        if (tooLarge_.insert(sprite.id()).second)
            Log::warning("picture " + sprite.name() + " asked at " +
                         std::to_string(std::lround(std::min(w, 1e9f))) + "x" +
                         std::to_string(std::lround(std::min(h, 1e9f))) + " pixels, over " +
                         RasterLimits::describe() + "; not drawn");
        return;
    }
    // Off-screen quads are skipped before anything is rasterised for them.
    const Camera& cam = Camera::main();
    float cx = outW_ * 0.5f + (where.center.x - cam.position.x) * ppu;
    float cy = outH_ * 0.5f - (where.center.y - cam.position.y) * ppu;
    float r = 0.5f * std::hypot(w, h);
    if (cx + r < 0 || cy + r < 0 || cx - r > outW_ || cy - r > outH_) return;
    // Rasterise exactly at the drawn size (stretched when drawn at another aspect, so it is
    // drawn 1:1) once a size has been held for a few frames; while it is changing (a tween
    // through many sizes, a card flip), in ~10% steps of the width at the sprite's own aspect.
    float widthEquivalent = std::max(w, h * sprite.aspect());
    SDL_Texture* tex = nullptr;
    if (sprite.isVector()) {
        int ew = std::max(1, static_cast<int>(std::lround(w)));
        int eh = std::max(1, static_cast<int>(std::lround(h)));
        tex = exactTexture(sprite, ew, eh, silhouette);
    }
    if (!tex) {
        int bw = bucket(widthEquivalent);
        int bh = std::max(1, static_cast<int>(std::lround(bw / sprite.aspect())));
        tex = spriteTexture(sprite, bw, bh, silhouette);
        // A stand-in for a few frames (or while the size is moving): nearest scaling is several
        // times cheaper in software and nobody sees the difference in motion.
        if (tex && sprite.isVector()) SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    }
    addQuad(tex, where, color);
}

SDL_Texture* Renderer::makeTexture(const Sprite& sprite, int w, int h, bool silhouette) {
    if (!sdl_) return nullptr;
    SDL_Texture* tex = nullptr;
    if (!sprite.isVector() && !silhouette && sprite.bitmap()) {
        tex = upload(sdl_, sprite.bitmap());
    } else if (SDL_Surface* s = rasterise(sprite, w, h, silhouette)) {
        tex = upload(sdl_, s);
        SDL_FreeSurface(s);
    }
    return tex;
}

SDL_Texture* Renderer::exactTexture(const Sprite& sprite, int w, int h, bool silhouette) {
    std::string key = "e" + std::to_string(sprite.id()) + (silhouette ? "!" : ":") +
                      std::to_string(w) + "x" + std::to_string(h);
    auto [it, added] = textures_.try_emplace(std::move(key));
    CachedTexture& e = it->second;
    if (!added && e.lastUsed + 1 < buildCount_) e.pending = 0;  // not held: start counting again
    e.lastUsed = buildCount_;
    if (e.texture) return e.texture;
    // A size asked for the first time that an earlier run rasterised is read at once.
    ++e.pending;
    bool stored = e.pending == 1 && sprite.isVector() && RasterCache::enabled() &&
                  RasterCache::has(sprite, w, h, silhouette);
    if (e.pending < (exactAtOnce_ ? 1 : 3) && !stored) return nullptr;
    if (collecting_ && sprite.isVector()) {
        jobs_.push_back({it->first, &sprite, w, h, silhouette});
        return nullptr;
    }
    e.texture = makeTexture(sprite, w, h, silhouette);
    if (e.texture) SDL_QueryTexture(e.texture, nullptr, nullptr, &e.w, &e.h);
    return e.texture;
}

SDL_Texture* Renderer::spriteTexture(const Sprite& sprite, int w, int h, bool silhouette) {
    if (!sdl_) return nullptr;
    std::string key = "s" + std::to_string(sprite.id()) + (silhouette ? "!" : ":");
    if (sprite.isVector()) key += std::to_string(w) + "x" + std::to_string(h);
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second.lastUsed = buildCount_;
        return it->second.texture;
    }
    if (collecting_ && (sprite.isVector() || silhouette)) {
        jobs_.push_back({std::move(key), &sprite, w, h, silhouette});
        return nullptr;
    }
    SDL_Texture* tex = makeTexture(sprite, w, h, silhouette);
    CachedTexture entry;
    entry.texture = tex;
    entry.lastUsed = buildCount_;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &entry.w, &entry.h);
    textures_.emplace(std::move(key), entry);
    return tex;
}

SDL_Texture* Renderer::textTexture(std::string_view text, const TextStyle& style, int& w, int& h) {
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
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second.lastUsed = buildCount_;
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
    CachedTexture entry;
    entry.lastUsed = buildCount_;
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
            entry.texture = SDL_CreateTextureFromSurface(sdl_, surf);
            entry.w = surf->w;
            entry.h = surf->h;
            SDL_FreeSurface(surf);
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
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

Vec2 Renderer::measureText(std::string_view text, const TextStyle& style) {
    if (text.empty()) return {};
    int w = 0, h = 0;
    textTexture(text, style, w, h);
    float ppu = outputPixelsPerUnit();
    return {w / ppu, h / ppu};
}

void Renderer::drawText(std::string_view text, const TextStyle& style, Placement where,
                        Color color) {
    if (text.empty() || color.a <= 0) return;
    int w = 0, h = 0;
    SDL_Texture* t = textTexture(text, style, w, h);
    addQuad(t, where, color);
}

std::vector<std::pair<SceneObject*, Graphic*>> Renderer::graphicsInOrder() const {
    struct Entry {
        int sorting;
        std::size_t effective, depth, index, component;
        SceneObject* object;
        Graphic* graphic;
    };
    auto objects = engine_.objects();
    std::unordered_map<const SceneObject*, std::size_t> index;
    index.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) index[objects[i]] = i;
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SceneObject* o = objects[i];
        if (!o->activeInHierarchy()) continue;
        const auto& comps = o->components();
        // Children draw after their parents: an object's place is the latest of its own and
        // its ancestors' creation order.
        std::size_t effective = i, depth = 0;
        bool anyGraphic = false;
        for (auto& c : comps)
            if (c->isEnabled() && dynamic_cast<Graphic*>(c.get())) anyGraphic = true;
        if (!anyGraphic) continue;
        for (SceneObject* p = o->parent(); p; p = p->parent()) {
            auto it = index.find(p);
            if (it != index.end()) effective = std::max(effective, it->second);
            ++depth;
        }
        for (std::size_t k = 0; k < comps.size(); ++k) {
            if (!comps[k]->isEnabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(comps[k].get()))
                entries.push_back({g->sortingOrder, effective, depth, i, k, o, g});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.sorting != b.sorting) return a.sorting < b.sorting;
        if (a.effective != b.effective) return a.effective < b.effective;
        if (a.depth != b.depth) return a.depth < b.depth;
        if (a.index != b.index) return a.index < b.index;
        return a.component < b.component;
    });
    std::vector<std::pair<SceneObject*, Graphic*>> out;
    out.reserve(entries.size());
    for (auto& e : entries) out.emplace_back(e.object, e.graphic);
    return out;
}

void Renderer::rasteriseJobs() {
    // Rasterising is plain CPU work on immutable sprites; textures are made on this thread.
    std::sort(jobs_.begin(), jobs_.end(), [](auto& a, auto& b) { return a.key < b.key; });
    jobs_.erase(
        std::unique(jobs_.begin(), jobs_.end(), [](auto& a, auto& b) { return a.key == b.key; }),
        jobs_.end());
    unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 8));
    workers = std::min<unsigned>(workers, static_cast<unsigned>(jobs_.size()));
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < jobs_.size();) {
            RasterJob& j = jobs_[i];
            j.surface = rasterise(*j.sprite, j.w, j.h, j.silhouette);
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
        if (j.surface) {
            if (e.texture) SDL_DestroyTexture(e.texture);
            e.texture = upload(sdl_, j.surface, j.opaque);
            e.w = j.surface->w;
            e.h = j.surface->h;
            SDL_FreeSurface(j.surface);
        }
        e.pending = std::max(e.pending, 3);
    }
    jobs_.clear();
}

bool Renderer::build() {
    ++buildCount_;
    std::swap(quads_, previous_);
    quads_.clear();
    auto graphics = graphicsInOrder();
    collecting_ = sdl_ != nullptr;
    jobs_.clear();
    for (auto& [object, graphic] : graphics) graphic->draw(*this);
    collecting_ = false;
    if (!jobs_.empty()) {
        rasteriseJobs();
        quads_.clear();
        for (auto& [object, graphic] : graphics) graphic->draw(*this);
    }
    Color bg = Camera::main().backgroundColor;
    bool changed = sizeChanged_ || quads_ != previous_ || !(bg == lastBackground_);
    fullDamage_ = sizeChanged_ || !(bg == lastBackground_);
    if (changed && !fullDamage_) computeDamage();
    sizeChanged_ = false;
    lastBackground_ = bg;
    evict();
    return changed;
}

namespace {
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
        return std::tie(q.texture, q.x, q.y, q.w, q.h, q.angle, q.rgba, q.flip);
    };
    auto less = [&](const Quad& a, const Quad& b) { return key(a) < key(b); };
    std::vector<Quad> now = quads_, before = previous_;
    std::sort(now.begin(), now.end(), less);
    std::sort(before.begin(), before.end(), less);
    std::vector<Quad> changed;
    std::set_symmetric_difference(now.begin(), now.end(), before.begin(), before.end(),
                                  std::back_inserter(changed), less);
    if (changed.empty()) {  // the same quads in a new order: redraw it all
        fullDamage_ = true;
        return;
    }
    SDL_Rect screen{0, 0, outW_, outH_};
    for (const Quad& q : changed) {
        SDL_Rect r = bounds(q.x, q.y, q.w, q.h, q.angle), area;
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
    // Past about half the screen, one full redraw is cheaper than many pieces.
    if (damage_.size() > 48 || total * 2 > static_cast<long>(outW_) * outH_) fullDamage_ = true;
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

void Renderer::drawQuads(const SDL_Rect* clip) {
    std::uint32_t c = pack(Camera::main().backgroundColor);
    SDL_SetRenderDrawColor(sdl_, c >> 24, (c >> 16) & 255, (c >> 8) & 255, 255);
    if (clip) {
        SDL_RenderSetClipRect(sdl_, clip);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(sdl_, clip);
    } else {
        SDL_RenderSetClipRect(sdl_, nullptr);
        SDL_RenderClear(sdl_);
    }
    for (const Quad& q : quads_) {
        if (clip) {
            SDL_Rect b = bounds(q.x, q.y, q.w, q.h, q.angle);
            if (!SDL_HasIntersection(&b, clip)) continue;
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

void Renderer::evict() {
    // Keep textures used recently: every second or so drop what has not been drawn for that
    // long (step sizes replaced by exact ones, old text), and sooner when many pile up. Small
    // ones stay for a few seconds: an idle animation comes back to the same sizes every cycle.
    bool crowded = textures_.size() >= 256;
    if (!crowded && buildCount_ % 30 != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        const CachedTexture& t = it->second;
        std::uint64_t keep = crowded || !t.texture                  ? 2
                             : static_cast<long>(t.w) * t.h <= 256 * 256 ? 150
                                                                          : 30;
        if (buildCount_ - t.lastUsed > keep) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::clearCache() {
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
    quads_.clear();
    previous_.clear();
    sizeChanged_ = true;
}

}  // namespace platform
