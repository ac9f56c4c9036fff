#include "platform/media/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/media/camera.h"
#include "platform/media/raster_cache.h"
#include "platform/media/raster_limits.h"
#include "platform/media/raster_prep.h"
#include "platform/media/resources.h"
#include "platform/media/view_layout.h"

namespace platform {
namespace {
Renderer* gCurrent = nullptr;

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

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

}  // namespace

Renderer::Renderer(Engine& engine, SDL_Renderer* sdl)
    : engine_(engine),
      sdl_(sdl),
      opaqueFormat_(SDL_PIXELFORMAT_ARGB8888),
      derived_(kDerivedBudget) {
    gCurrent = this;
    if (sdl_) SDL_GetRendererOutputSize(sdl_, &outW_, &outH_);
    software_ = isSoftware(sdl_);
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
    letAheadGo();      // made for the old size
    sceneBuilds_ = 0;  // hidden parts are prepared again once the new size has held
}

void Renderer::setTarget(SDL_Renderer* sdl) {
    clearCache();
    sdl_ = sdl;
    targetSurface_ = nullptr;
    software_ = isSoftware(sdl_);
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

void Renderer::addQuad(SDL_Texture* t, const Placement& where, Color color, bool oneToOne,
                       std::uint64_t liveFrame) {
    if (!t || makingAhead_) return;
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
        if (oneToOne || (std::abs(tw - w) <= 1.f && std::abs(th - h) <= 1.f)) {
            q.w = static_cast<float>(tw);
            q.h = static_cast<float>(th);
            q.x = std::round(cx - q.w * 0.5f);
            q.y = std::round(cy - q.h * 0.5f);
        }
    }
    q.rgba = pack(color);
    q.flip = static_cast<std::uint8_t>((where.size.x < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                       (where.size.y < 0 ? SDL_FLIP_VERTICAL : 0));
    // A live picture's next pixels come before a scaled copy of these would be drawn twice.
    q.frame = liveFrame;
    if (software_ && liveFrame == 0) useDerived(q, cx, cy);
    if (software_) boxQuad(q);
    quads_.push_back(q);
}

void Renderer::boxQuad(Quad& q) const {
    if (q.angle != 0 || q.flip != 0 || q.x != std::floor(q.x) || q.y != std::floor(q.y)) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(q.texture, nullptr, nullptr, &tw, &th);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(q.texture, &mode);
    if (q.w != static_cast<float>(tw) || q.h != static_cast<float>(th) ||
        mode != SDL_BLENDMODE_BLEND)
        return;
    auto it = visible_.find(q.texture);
    std::shared_ptr<const DerivedTextures::Visible> box =
        it != visible_.end() ? it->second : derived_.visibleOf(q.texture);
    if (!box) return;
    const int x = static_cast<int>(q.x), y = static_cast<int>(q.y);
    q.boxed = true;
    q.seenX0 = x + box->x0;
    q.seenY0 = y + box->y0;
    q.seenX1 = x + box->x1;
    q.seenY1 = y + box->y1;
    q.visible = std::move(box);
}

void Renderer::useDerived(Quad& q, float cx, float cy) {
    int tw = 0, th = 0;
    SDL_QueryTexture(q.texture, nullptr, nullptr, &tw, &th);
    int w = std::max(1, static_cast<int>(std::lround(q.w)));
    int h = std::max(1, static_cast<int>(std::lround(q.h)));
    // A big picture drawn in a colour or faded (a shadow, a tinted board, text) is drawn from
    // a copy that carries the colour: SDL's modulated blend costs several times a plain one.
    // A small one (a particle, each in its own colour) is left to SDL.
    const bool tint = q.rgba != DerivedTextures::kWhite && w * h >= kTintPixels;
    if (q.angle == 0 && q.flip == 0 && q.w == tw && q.h == th && !tint) return;  // already 1:1
    // A copy over half the budget (a background drawn at another size) is left to SDL.
    if (2.0 * w * h * 4 > static_cast<double>(kDerivedBudget)) return;
    // Turns in steps that move the picture's corners by about a pixel at most: a few degrees
    // for a particle, under one for the mascot.
    float angle = 0;
    if (q.angle != 0) {
        float step = std::clamp(114.6f / (0.5f * std::hypot(float(w), float(h))), 0.5f, 6.f);
        angle = std::remainder(std::round(q.angle / step) * step, 360.f);
    }
    DerivedTextures::Copy c = derived_.get(sdl_, q.texture, w, h, angle, q.flip, buildCount_,
                                           tint ? q.rgba : DerivedTextures::kWhite);
    if (!c.texture) return;
    if (tint) q.rgba = DerivedTextures::kWhite;
    q.texture = c.texture;
    q.w = static_cast<float>(c.w);
    q.h = static_cast<float>(c.h);
    q.x = std::round(cx - q.w * 0.5f);
    q.y = std::round(cy - q.h * 0.5f);
    q.angle = 0;
    q.flip = 0;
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
        if (preparing_) return;  // reported when it is drawn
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
    if (makingAhead_) {
        makeSpriteAhead(sprite, std::max(1, static_cast<int>(std::lround(w))),
                        std::max(1, static_cast<int>(std::lround(h))), silhouette);
        return;
    }
    if (preparing_) {
        // The size the first draw asks for when the size holds: the exact one.
        prepareSprite(sprite, std::max(1, static_cast<int>(std::lround(w))),
                      std::max(1, static_cast<int>(std::lround(h))), silhouette);
        return;
    }
    SDL_Texture* tex = nullptr;
    bool near = false;
    if (sprite.isVector()) {
        int ew = std::max(1, static_cast<int>(std::lround(w)));
        int eh = std::max(1, static_cast<int>(std::lround(h)));
        Seen& s = seen(sprite, silhouette);
        bool queued = false;
        tex = exactTexture(sprite, ew, eh, silhouette, s, queued);
        // Read from the disk cache with the frame's other rasters: the frame is collected
        // again after them, with this one in place (a stand-in would only be made in vain).
        if (queued) return;
        // A squash or a pulse passing a size it was held at: that raster, 1:1, rather than a
        // copy of the stand-in scaled to about the same size.
        if (!tex && where.angle == 0) near = (tex = nearExactTexture(sprite, ew, eh, silhouette));
        if (tex) s.exact = buildCount_;
    }
    if (!tex) {
        int bw = bucket(widthEquivalent);
        int bh = std::max(1, static_cast<int>(std::lround(bw / sprite.aspect())));
        // A pulse that crosses a step is drawn from the larger stand-in once it is made, so
        // its scaled copies come from one raster.
        if (int up = bucket(static_cast<float>(bw + 1)); sprite.isVector() && up > bw) {
            int uh = std::max(1, static_cast<int>(std::lround(up / sprite.aspect())));
            if (auto it = textures_.find(standInKey(sprite, up, uh, silhouette));
                it != textures_.end() && it->second.texture) {
                it->second.lastUsed = buildCount_;
                tex = it->second.texture;
            }
        }
        if (!tex) tex = spriteTexture(sprite, bw, bh, silhouette);
        // A stand-in for a few frames (or while the size is moving): nearest scaling is several
        // times cheaper in software and nobody sees the difference in motion.
        if (tex && sprite.isVector()) SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    }
    addQuad(tex, where, color, near, sprite.isLive() ? sprite.frame() + 1 : 0);
}

Vec2 Renderer::measureText(std::string_view text, const TextStyle& style) {
    if (text.empty() || preparing_) return {};  // texts are made on this thread when drawn
    int w = 0, h = 0;
    textTexture(text, style, w, h, true);
    float ppu = outputPixelsPerUnit();
    return {w / ppu, h / ppu};
}

void Renderer::drawText(std::string_view text, const TextStyle& style, Placement where,
                        Color color) {
    if (text.empty() || color.a <= 0 || preparing_) return;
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
    // Creation order by address, for the parents' places: a sorted vector is several times
    // cheaper to make every frame than a hash map.
    std::vector<std::pair<const SceneObject*, std::size_t>> index(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) index[i] = {objects[i], i};
    std::sort(index.begin(), index.end());
    auto placeOf = [&](const SceneObject* o) -> const std::size_t* {
        auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(o, std::size_t{0}));
        return it != index.end() && it->first == o ? &it->second : nullptr;
    };
    std::vector<Entry> entries;
    entries.reserve(objects.size());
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
            if (const std::size_t* at = placeOf(p)) effective = std::max(effective, *at);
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

const std::vector<std::pair<SceneObject*, Graphic*>>& Renderer::drawOrder() {
    // The order changes only with the objects, their activity, parents and components, or a
    // graphic's sortingOrder: made again then, not every frame.
    bool same =
        orderVersion_ == engine_.structureVersion() && orderSorting_.size() == order_.size();
    for (std::size_t i = 0; same && i < order_.size(); ++i)
        same = order_[i].second->sortingOrder == orderSorting_[i];
    if (same) return order_;
    order_ = graphicsInOrder();
    orderVersion_ = engine_.structureVersion();
    orderSorting_.clear();
    for (auto& [object, graphic] : order_) orderSorting_.push_back(graphic->sortingOrder);
    return order_;
}

bool Renderer::build() {
    ++buildCount_;
    settling_ = false;
    std::swap(quads_, previous_);
    quads_.clear();
    const auto& graphics = drawOrder();
    collecting_ = sdl_ != nullptr;
    jobs_.clear();
    for (auto& [object, graphic] : graphics)
        if (graphic->sortingOrder >= coverFrom_) graphic->draw(*this);
    collecting_ = false;
    if (!jobs_.empty()) {
        rasteriseJobs();
        quads_.clear();
        for (auto& [object, graphic] : graphics)
            if (graphic->sortingOrder >= coverFrom_) graphic->draw(*this);
    }
    Color bg = Camera::main().backgroundColor;
    bool changed = sizeChanged_ || quads_ != previous_ || !(bg == lastBackground_);
    fullDamage_ = sizeChanged_ || !(bg == lastBackground_);
    if (changed && !fullDamage_) computeDamage();
    sizeChanged_ = false;
    lastBackground_ = bg;
    if (coverRaised_) {
        coverRaised_ = false;
        dropUndrawn();
    }
    evict();
    if (engine_.sceneId() != aheadScene_) {
        aheadScene_ = engine_.sceneId();
        letAheadGo();
    }
    // A third of a second into a scene (its own pictures made by then): what the scenes before
    // it drew and it has not goes, and its hidden parts are prepared.
    if (engine_.sceneId() != preparedScene_) {
        preparedScene_ = engine_.sceneId();
        sceneBuilds_ = 0;
        sceneFirstBuild_ = buildCount_;
    }
    if (++sceneBuilds_ == kHoldFrames) {
        dropUnusedSince(sceneFirstBuild_);
        prepareHidden();
    }
    return changed;
}

std::size_t Renderer::prepare(const SceneObject& root, std::int64_t maxPixels) {
    prepareLeft_ = maxPixels;
    prepareAsked_ = 0;
    if (!sdl_ || !RasterCache::enabled() || maxPixels <= 0) return 0;
    const std::vector<SceneObject*> part = partOf(root);
    // Laid out as it will be when shown (creation order: parents first).
    for (SceneObject* o : part)
        for (auto& c : o->components())
            if (auto* layout = dynamic_cast<ViewLayout*>(c.get())) layout->layOut();
    preparing_ = true;
    for (SceneObject* o : part)
        for (auto& c : o->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get())) g->draw(*this);
    preparing_ = false;
    return prepareAsked_;
}

void Renderer::prepareSprite(const Sprite& sprite, int w, int h, bool silhouette) {
    // Only what the first draw would rasterise: an SVG at a size not held already.
    if (!sprite.isVector()) return;
    if (auto it = textures_.find(exactKey(sprite, w, h, silhouette));
        it != textures_.end() && it->second.texture)
        return;
    const std::int64_t pixels = static_cast<std::int64_t>(w) * h;
    if (pixels > prepareLeft_) return;
    if (!prep_) prep_ = std::make_unique<RasterPrep>();
    if (!prep_->add(sprite.shared_from_this(), w, h, silhouette)) return;
    prepareLeft_ -= pixels;
    ++prepareAsked_;
}

void Renderer::prepareHidden() {
    if (!sdl_ || !RasterCache::enabled()) return;
    std::int64_t left = kPreparePixels;
    std::size_t asked = 0;
    // The topmost hidden objects: each with what is below it.
    for (SceneObject* o : engine_.objects()) {
        if (o->activeSelf() || (o->parent() && !o->parent()->activeInHierarchy())) continue;
        if (left <= 0) break;
        asked += prepare(*o, left);
        left = prepareLeft_;
    }
    if (asked > 0)
        Log::trace("renderer: " + std::to_string(asked) + " rasters of hidden parts prepared");
}

}  // namespace platform
