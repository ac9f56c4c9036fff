// Builds each frame as a list of textured quads from the Graphics in drawing order, and draws
// the list with an SDL renderer (a window's, or a software one on an offscreen surface).
// Textures are made lazily at the pixel size they are drawn (SVGs rasterised in size steps of
// about 10%, text per pixel size) and cached; with a window, SVG rasters are also kept on disk
// (RasterCache) so the next start does not rasterise them again. Pictures without transparency
// are copied instead of blended. A frame whose quad list equals the previous one is
// "unchanged", so the window can skip drawing and presenting it.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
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
    int quadCount() const { return static_cast<int>(quads_.size()); }
    // Graphics in drawing order (used by Input for hit tests; topmost last).
    std::vector<std::pair<SceneObject*, Graphic*>> graphicsInOrder() const;
    // Drops every cached texture (e.g. before the SDL renderer goes away).
    void clearCache();
    void setOutputSize(int w, int h);
    // A new SDL renderer (the old one's textures are dropped first).
    void setTarget(SDL_Renderer* sdl);
    // The next build() reports a change (the window was exposed, say).
    void invalidate() { sizeChanged_ = true; }
    // Frames built only now and then (headless grabs) rasterise at the exact size at once
    // instead of showing a stand-in first.
    void setExactAtOnce(bool on) { exactAtOnce_ = on; }
    int outputWidth() const { return outW_; }
    int outputHeight() const { return outH_; }

  private:
    struct Quad {
        SDL_Texture* texture;
        float x, y, w, h;  // output pixels, top-left and size
        float angle;
        std::uint32_t rgba;
        std::uint8_t flip;
        bool operator==(const Quad&) const = default;
    };
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
        int pending = 0;  // frames in a row an exact size was asked for before it is made
    };
    SDL_Texture* makeTexture(const Sprite& sprite, int w, int h, bool silhouette);
    SDL_Texture* exactTexture(const Sprite& sprite, int w, int h, bool silhouette);
    SDL_Texture* spriteTexture(const Sprite& sprite, int w, int h, bool silhouette);
    SDL_Texture* textTexture(std::string_view text, const TextStyle& style, int& w, int& h);
    void addQuad(SDL_Texture* t, const Placement& where, Color color);
    void computeDamage();
    void drawQuads(const SDL_Rect* clip);
    void evict();

    Engine& engine_;
    SDL_Renderer* sdl_;
    int outW_ = 1024, outH_ = 768;
    std::vector<Quad> quads_, previous_;
    bool sizeChanged_ = true;
    bool fullDamage_ = true;
    std::vector<SDL_Rect> damage_;
    Color lastBackground_{};
    std::uint64_t buildCount_ = 0;
    std::unordered_map<std::string, CachedTexture> textures_;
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
    std::unordered_set<std::uint64_t> tooLarge_;  // sprites already reported over the caps
    void rasteriseJobs();
};

}  // namespace platform
