// Builds each frame as a list of textured quads from the Graphics in drawing order, and draws
// the list with an SDL renderer (a window's, or a software one on an offscreen surface).
// Textures are made lazily at the pixel size they are drawn (SVGs rasterised in size steps of
// about 10% as stand-ins until a size is held, then exactly; text per pixel size) and cached;
// a size a pixel off an exact raster is drawn from it, and a stand-in goes soon once its
// sprite is drawn from exact rasters only. With a window, SVG rasters are also kept on disk
// (RasterCache) so the next start does not rasterise them again. Pictures without transparency
// are copied instead of blended, in the target's own pixel format. With a software renderer,
// quads that are scaled, turned or mirrored are drawn from cached transformed copies
// (DerivedTextures), 1:1. A frame whose quad list equals the previous one is "unchanged", so
// the window can skip drawing and presenting it: whatever changes in any object shows up as a
// changed quad, so nothing has to report itself as changed. Parts of a scene that are hidden
// (a panel opened later) have their rasters made ahead in the background (prepare), so the
// frame that first shows them reads them from the disk cache.
#pragma once

#include <SDL_rect.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/media/derived_textures.h"
#include "platform/media/graphic.h"
#include "platform/media/sprite.h"
#include "platform/media/text.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace platform {

// Where a quad goes, in world units: centre, size (negative = mirrored), turn in degrees.
struct Placement {
    Vec2 center{};
    Vec2 size{};
    float angle = 0;
};

struct TextStyle {
    std::string font = "fonts/Andika-Regular";
    float fontSize = 0.5f;  // world units
    float wrapWidth = 0;    // world units, 0 = no wrapping
    TextAlign alignment = TextAlign::Center;
};

class RasterPrep;

class Renderer {
  public:
    Renderer(Engine& engine, SDL_Renderer* sdl);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static Renderer* current();

    // ---- for Graphics, inside draw() ----
    // A local rectangle of an object (centre, size before scale) placed in the world with the
    // object's position, rotation z, scale (and x/y tilt foreshortening).
    Placement place(const SceneObject& object, Vec2 localCenter, Vec2 localSize) const;
    void drawSprite(const Sprite& sprite, const Placement& where, Color color,
                    bool silhouette = false);
    // Draws text centred on where.center (where.size is ignored: the text's own size is used,
    // scaled by the sign of where.size for mirroring).
    void drawText(std::string_view text, const TextStyle& style, Placement where, Color color);
    // Size of the text block in world units at the current output scale.
    Vec2 measureText(std::string_view text, const TextStyle& style);
    // Output pixels per world unit.
    float outputPixelsPerUnit() const;

    // ---- frame ----
    // Collects the quads of every visible graphic; returns whether they differ from the last
    // built frame (or the output changed size).
    bool build();
    // Clears and draws the last built quads into the SDL renderer's target (no present).
    void render();
    // Redraws only what changed since the previous build (the target must still hold the
    // previous frame, as a window surface we own does). The changed areas, in output pixels,
    // are what needs presenting; empty means the whole target was redrawn.
    const std::vector<SDL_Rect>& renderChanges();
    // Bytes held in textures (cached rasters, text, transformed copies).
    std::size_t textureBytes() const;
    // Graphics in drawing order (used by Input for hit tests; topmost last).
    std::vector<std::pair<SceneObject*, Graphic*>> graphicsInOrder() const;
    // Drops every cached texture (e.g. before the SDL renderer goes away).
    void clearCache();
    void setOutputSize(int w, int h);
    // A new SDL renderer (the old one's textures are dropped first).
    void setTarget(SDL_Renderer* sdl);
    // The pixel format of the surface a software renderer draws into: opaque pictures are
    // kept in it (XRGB8888 windows), so drawing them is a plain copy.
    void setTargetFormat(std::uint32_t format);
    // The surface a software renderer draws into (null: unknown, or not software; a new target
    // forgets it): a background copied over a changed area is then copied row by row.
    void setTargetSurface(SDL_Surface* surface) { targetSurface_ = surface; }
    SDL_Surface* targetSurface() const { return targetSurface_; }
    // The last build drew a picture from a stand-in at a size it has held: its exact raster
    // comes after a few more builds in a row, so a loop that sleeps should build again soon.
    bool settling() const { return settling_; }
    // The next build() reports a change (the window was exposed, say).
    void invalidate() { sizeChanged_ = true; }
    // An opaque cover over the whole screen from this sorting order up (a full-screen ad):
    // graphics below it are not drawn, and their textures go with the first build under it
    // (not a second later as other undrawn ones: a video ad loads its decoders meanwhile).
    // INT_MIN: none.
    void setCoverFrom(int sortingOrder) {
        if (sortingOrder > coverFrom_) coverRaised_ = true;
        coverFrom_ = sortingOrder;
    }
    // Frames built only now and then (headless grabs) rasterise at the exact size at once
    // instead of showing a stand-in first.
    void setExactAtOnce(bool on) { exactAtOnce_ = on; }
    int outputWidth() const { return outW_; }
    int outputHeight() const { return outH_; }

    // ---- parts not shown yet ----
    // The rasters that `root` and what is below it (as it would draw if it were shown now,
    // once its ViewLayout components have laid it out) will ask for when first shown: its
    // SVGs at their exact size. They are made on a background thread
    // into the disk cache, at most `maxPixels` of them; nothing without a disk cache (headless
    // runs) or an SDL target. Hidden parts of every scene are prepared on their own a third of
    // a second after it is first drawn, and again once a new window size has held; a part that
    // fills in later may ask again then. Returns how many rasters were asked for.
    std::size_t prepare(const SceneObject& root, std::int64_t maxPixels = kPreparePixels);
    // The textures a hidden part will draw when it is shown (root and what is below it, laid
    // out as prepare lays it out): its texts, and its bitmaps that are decoded already (not
    // SVGs, which prepare makes on disk, nor pictures that wait as their files), made on this
    // thread a few milliseconds' worth per call. They are kept, undrawn, until first drawn,
    // the scene changes or the window changes size. True only when a call found every one made
    // already, so the frame that shows the part then only composes; at once where there is
    // nothing to draw into or frames are built only now and then (headless). Its owner calls
    // it in the frames before it shows the part; aheadVersion() moves when kept ones were let go.
    bool makeAhead(const SceneObject& root, double budgetMs = kAheadMs);
    std::uint64_t aheadVersion() const { return aheadVersion_; }
    // Textures made so far from bitmaps and texts, what makeAhead makes (a test sees what a
    // frame made).
    std::uint64_t texturesMade() const { return texturesMade_; }
    static constexpr double kAheadMs = 4;
    // The background preparer, once anything was asked of it (tests and benches wait on it).
    const RasterPrep* preparer() const { return prep_.get(); }
    // Rasters of a scene's hidden parts, at most (32 MiB of disk cache).
    static constexpr std::int64_t kPreparePixels = 8 << 20;

  private:
    struct Quad {
        SDL_Texture* texture;
        float x, y, w, h;  // output pixels, top-left and size
        float angle;
        std::uint32_t rgba;
        std::uint8_t flip;
        std::uint64_t frame = 0;  // a live picture's frame + 1: a new one is a change
        // Drawn 1:1 on whole pixels, with clear pixels (Quad::boxed): where it is visible, the
        // output pixels it can change being [seenX0, seenX1) x [seenY0, seenY1) and, row by
        // row, its texture's spans; otherwise its bounds count.
        int seenX0 = 0, seenY0 = 0, seenX1 = 0, seenY1 = 0;
        bool boxed = false;
        std::shared_ptr<const DerivedTextures::Visible> visible;
        bool operator==(const Quad&) const = default;
    };
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
        std::uint64_t owner = 0;  // pictures: ownerKey of the sprite
        int pending = 0;          // frames in a row an exact size was asked for before it is made
        int made = 0;             // times its texture was made (> 1: again after being dropped)
        bool dropped = false;     // its texture was dropped; the entry stays to count
        bool sizeOnly = false;    // a text measured and not made (made when it is drawn)
        std::uint64_t frame = 0;  // a live picture's frame its texture holds
        bool ahead = false;       // made ahead for a hidden part: kept until it is drawn
    };
    static bool isSoftware(SDL_Renderer* sdl);
    // RGBA, 8 bits each, red highest.
    static std::uint32_t pack(Color c) {
        auto ch = [](float v) {
            return static_cast<std::uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
        };
        return ch(c.r) << 24 | ch(c.g) << 16 | ch(c.b) << 8 | ch(c.a);
    }
    // streaming: a texture whose pixels are replaced later (refresh), as a live picture's are.
    SDL_Texture* upload(SDL_Surface* s, int opaque = -1, bool streaming = false);
    // A live picture's texture takes the surface's new pixels, in place.
    void refresh(SDL_Texture* t, SDL_Surface* s);
    void destroyTexture(SDL_Texture* t);
    void useDerived(Quad& q, float cx, float cy);
    // Notes the part of a quad drawn 1:1 that is not clear (Quad::boxed), for its damage.
    void boxQuad(Quad& q) const;
    // Whether the first quad (a background) is drawn as an opaque copy over all of `area`,
    // so nothing needs filling under it there; `inside`: only inside its border (see
    // opaqueInside_), so it is copied instead of blended for this area.
    bool firstQuadCovers(const SDL_Rect& area, bool& inside) const;
    // Cache keys of a picture's rasters: exact ("e") and stand-in ("s"; bitmaps have no size).
    static std::string exactKey(const Sprite& sprite, int w, int h, bool silhouette);
    static std::string standInKey(const Sprite& sprite, int w, int h, bool silhouette);
    SDL_Texture* makeTexture(const Sprite& sprite, int w, int h, bool silhouette);
    struct Seen;
    // queued: it is read or made with the frame's other rasters (no stand-in is needed then).
    SDL_Texture* exactTexture(const Sprite& sprite, int w, int h, bool silhouette, Seen& seen,
                              bool& queued);
    // The sprite's record of this build (made on its first draw in it).
    Seen& seen(const Sprite& sprite, bool silhouette);
    // An exact raster of the sprite already made a pixel or less off w x h, or null (as near
    // as a scaled copy is reused; drawn 1:1 then).
    SDL_Texture* nearExactTexture(const Sprite& sprite, int w, int h, bool silhouette);
    // An exact raster of the sprite (owner) at w x h was made; inDraw: while the frame's quads
    // are collected (a copy they draw stays).
    void exactMade(std::uint64_t owner, int w, int h, bool inDraw);
    // One key for a sprite drawn plain or as a silhouette (its rasters, when it was seen).
    static std::uint64_t ownerKey(const Sprite& sprite, bool silhouette) {
        return sprite.id() * 2 + silhouette;
    }
    // The stand-in of the same size, when there is one, becomes the exact raster.
    bool adoptStandIn(const Sprite& sprite, int w, int h, bool silhouette, CachedTexture& exact);
    SDL_Texture* spriteTexture(const Sprite& sprite, int w, int h, bool silhouette);
    SDL_Texture* textTexture(std::string_view text, const TextStyle& style, int& w, int& h,
                             bool measuring = false);
    // oneToOne: drawn at the texture's own size (a raster of a near size), unless turned.
    // liveFrame: a live picture's frame + 1 (it changes the quad), 0 for any other texture.
    void addQuad(SDL_Texture* t, const Placement& where, Color color, bool oneToOne = false,
                 std::uint64_t liveFrame = 0);
    // graphicsInOrder(), kept while nothing it depends on has changed.
    const std::vector<std::pair<SceneObject*, Graphic*>>& drawOrder();
    void computeDamage();
    void drawQuads(const SDL_Rect* clip);
    // A later quad drawn 1:1 over the first, and the pixels of it that are opaque: what it
    // covers of the first need not be drawn.
    struct Cover {
        SDL_Rect at;
        const DerivedTextures::OpaqueRuns* runs;  // null: opaque all over
    };
    // q is drawn as its texture stands: untinted, unturned, at its size, on whole pixels
    // (its texture's size in tw, th).
    static bool drawnPlain(const Quad& q, int& tw, int& th);
    // The quads after the first that cover some of `area` with opaque pixels.
    void findCovers(const SDL_Rect& area, std::vector<Cover>& covers) const;
    // Copies q's texture 1:1 into the target surface within `area` (a plain row copy: the
    // pixels there are opaque), but for what `covers` paint over; false when it cannot, and
    // SDL is to draw it.
    bool copyRows(const Quad& q, const SDL_Rect& area, const std::vector<Cover>& covers);
    // Draws `area` into the target surface row by row, the background copied and each picture
    // over it copied or blended as SDL would (RowBlend), every target pixel written once; false
    // (nothing drawn) unless every quad there is a picture drawn 1:1 whose pixels can be read.
    bool composeArea(const SDL_Rect& area);
    struct Layer {
        const std::uint8_t* pixels;
        int pitch;
        SDL_Rect at;
        bool blend;
        const DerivedTextures::OpaqueRuns* runs;  // blended: each row's opaque run, or null
        SDL_Texture* texture;
    };
    std::vector<Layer> layers_;
    std::vector<std::pair<SDL_Rect, const Quad*>> changedHere_;  // changed quads in the area
    std::vector<std::pair<int, int>> spans_;                     // a row's changed spans

    void evict();
    void dropUndrawn();
    // Drops every texture, transformed copy and record not drawn since build `first` (the
    // first of the current scene): a scene's pictures and texts go with it, whatever screen
    // comes next and however seldom a still one builds; so do the fonts no text still held
    // was made with (a screen shown again makes its first texts a few ms slower, against
    // megabytes of glyphs at every size a long game's growing texts passed through).
    void dropUnusedSince(std::uint64_t first);
    static bool isFlat(SDL_Surface* s);

    Engine& engine_;
    SDL_Renderer* sdl_;
    bool software_ = false;
    std::uint32_t opaqueFormat_;  // set in the constructor: ARGB8888 until told the target's
    SDL_Surface* targetSurface_ = nullptr;
    int scaleMode_ = -1;  // what new textures get (an adopted stand-in gets it back)
    static constexpr std::size_t kDerivedBudget = 4u << 20;
    // Pictures drawn in a colour from this many pixels up have a tinted copy made.
    static constexpr int kTintPixels = 64 * 64;
    // Frames in a row a size must be held before it is rasterised exactly (a third of a
    // second: a squash or a pulse passes through its sizes quicker, and is drawn from one
    // raster, scaled, instead of rasterising a dozen sizes every cycle).
    static constexpr int kHoldFrames = 10;
    DerivedTextures derived_;
    std::unique_ptr<RasterPrep> prep_;
    bool preparing_ = false;        // prepare(): draws ask for rasters instead of quads
    std::int64_t prepareLeft_ = 0;  // pixels prepare() may still ask for
    std::size_t prepareAsked_ = 0;
    int preparedScene_ = -1;         // the scene whose hidden parts were prepared
    std::uint64_t sceneBuilds_ = 0;  // builds since the scene changed
    std::uint64_t sceneFirstBuild_ = 0;
    void prepareSprite(const Sprite& sprite, int w, int h, bool silhouette);
    // What draws once root is shown: root and the objects below it that are active themselves,
    // laid out for the view (creation order: parents first).
    std::vector<SceneObject*> partOf(const SceneObject& root);
    // makeAhead(): draws make their textures instead of quads.
    bool makingAhead_ = false;
    bool madeAhead_ = false;  // this makeAhead() call made something
    std::uint64_t aheadVersion_ = 0;
    std::uint64_t texturesMade_ = 0;
    int aheadScene_ = -1;
    void makeSpriteAhead(const Sprite& sprite, int w, int h, bool silhouette);
    // An entry that is used: made ahead (and kept) while making ahead, else drawn.
    void markUse(CachedTexture& entry);
    // Made-ahead textures are kept no longer (a new scene or window size): evicted as others.
    void letAheadGo();
    // The fonts opened to make texts ahead; closed once the part's texts are all made, but for
    // those a text drawn now uses (a text made ahead draws from its texture).
    std::set<std::pair<std::string, int>> aheadFonts_;
    void closeAheadFonts();
    void prepareHidden();
    int outW_ = 1024, outH_ = 768;
    std::vector<Quad> quads_, previous_;
    std::vector<std::pair<SceneObject*, Graphic*>> order_;
    std::vector<int> orderSorting_;  // each graphic's sortingOrder when order_ was made
    std::uint64_t orderVersion_ = 0;
    bool sizeChanged_ = true;
    bool fullDamage_ = true;
    std::vector<SDL_Rect> damage_;
    std::vector<Quad> changedQuads_;  // what appeared and went since the last build
    std::vector<Cover> covers_;
    Color lastBackground_{};
    std::uint64_t buildCount_ = 0;
    std::unordered_map<std::string, CachedTexture> textures_;
    std::uint64_t erasures_ = 0;  // entries erased from textures_ so far (a pointer may dangle)
    // Big pictures that are opaque but for their outermost pixels (blended as a whole; copied
    // where an area lies inside that border).
    std::unordered_set<SDL_Texture*> opaqueInside_;
    // Bitmaps of one colour (RGBA, red highest), drawn as filled rectangles of it (veils).
    std::unordered_map<SDL_Texture*, std::uint32_t> flat_;
    // A quad of a flat bitmap, unturned, as the rectangle SDL would draw it in (tinted).
    void fillFlat(const Quad& q, std::uint32_t rgba);
    // The largest rectangle of a big picture's opaque pixels, roughly (empty when unknown), by
    // texture; what lies under it where it is drawn 1:1 is hidden.
    std::unordered_map<SDL_Texture*, SDL_Rect> middles_;
    SDL_Rect opaqueMiddle(SDL_Texture* t, int w, int h);
    // The last quad whose opaque middle hides a quarter of `area` or more (0: none) and what it
    // hides there.
    std::size_t hiddenUnder(const SDL_Rect& area, SDL_Rect& hidden);
    // `area` but for `hidden` (inside it), as up to four rectangles.
    static int bandsAround(const SDL_Rect& area, const SDL_Rect& hidden, SDL_Rect* bands);
    // Draws the quads from `from` on within clip (null: the whole target); from the first one
    // the area is filled or cleared first.
    void drawFrom(const SDL_Rect* clip, std::size_t from);
    // Pictures with transparent pixels, software only: the rows' opaque runs.
    std::unordered_map<SDL_Texture*, DerivedTextures::OpaqueRuns> opaqueRuns_;
    // And the part of each that is not fully clear.
    std::unordered_map<SDL_Texture*, std::shared_ptr<const DerivedTextures::Visible>> visible_;
    struct Seen {
        std::uint64_t last = 0, since = 0;  // builds: last drawn, drawn in every one since
        std::uint64_t exact = 0;            // build it was last drawn from an exact raster
        // Its exact raster's entry at the size last asked, while no entry has been erased.
        std::pair<const std::string, CachedTexture>* entry = nullptr;
        std::uint64_t entryErasures = 0;
        int entryW = 0, entryH = 0;
    };
    // A stand-in not drawn for this many builds while its sprite is drawn from an exact raster
    // goes at the next eviction (longer than a squash holds its ends).
    static constexpr std::uint64_t kStandInGrace = 30;
    std::unordered_map<std::uint64_t, Seen> seen_;  // by ownerKey
    // Pictures missing from the cache in this build: rasterised together on all cores, then
    // the frame is collected again (the first frame of a scene shows up much sooner).
    struct RasterJob {
        std::string key;
        const Sprite* sprite;
        int w, h;
        bool silhouette;
        SDL_Surface* surface = nullptr;
        bool opaque = false;
    };
    std::vector<RasterJob> jobs_;
    bool collecting_ = false;
    bool exactAtOnce_ = false;
    bool settling_ = false;
    int coverFrom_ = std::numeric_limits<int>::min();
    bool coverRaised_ = false;                    // the next build drops what it did not draw
    std::unordered_set<std::uint64_t> tooLarge_;  // sprites already reported over the caps
    void rasteriseJobs();
};

}  // namespace platform
