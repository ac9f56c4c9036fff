// Renderer's textures made ahead for a hidden part (makeAhead): a panel's texts and decoded
// pictures made in the frames before it is shown, so the frame that shows it only composes.
#include <chrono>
#include <cstdlib>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/media/renderer.h"
#include "platform/media/resources.h"
#include "platform/media/view_layout.h"

namespace platform {

std::vector<SceneObject*> Renderer::partOf(const SceneObject& root) {
    auto shown = [&root](const SceneObject* o) {
        for (; o; o = o->parent()) {
            if (o == &root) return true;
            if (!o->activeSelf()) return false;
        }
        return false;
    };
    std::vector<SceneObject*> part;
    for (SceneObject* o : engine_.objects())
        if (shown(o)) part.push_back(o);
    return part;
}

bool Renderer::makeAhead(const SceneObject& root, double budgetMs) {
    // Headless frames are built now and then, at once: nothing to spread.
    if (!sdl_ || exactAtOnce_) return true;
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double, std::milli>(budgetMs));
    bool whole = true;
    madeAhead_ = false;
    makingAhead_ = true;
    // An object at a time, laid out (a label fitted to its width) and then drawn, so that a
    // call stops soon after its budget.
    for (SceneObject* o : partOf(root)) {
        if (madeAhead_ && Clock::now() >= until) {
            whole = false;
            break;
        }
        for (auto& c : o->components())
            if (auto* layout = dynamic_cast<ViewLayout*>(c.get())) layout->layOut();
        for (auto& c : o->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get())) g->draw(*this);
    }
    makingAhead_ = false;
    if (whole) closeAheadFonts();
    return whole && !madeAhead_;
}

void Renderer::makeSpriteAhead(const Sprite& sprite, int w, int h, bool silhouette) {
    // SVGs are prepared on disk (prepare); a picture that waits as its file would be decoded
    // here, on this thread; a live one changes every frame.
    if (sprite.isVector() || sprite.isEncoded() || sprite.isLive()) return;
    spriteTexture(sprite, w, h, silhouette);
}

void Renderer::markUse(CachedTexture& entry) {
    entry.ahead = makingAhead_;
}

void Renderer::closeAheadFonts() {
    if (aheadFonts_.empty()) return;
    for (const auto& [key, t] : textures_) {
        if (key[0] != 't' || t.ahead) continue;
        // "t" font "|" pixel size "|" ...
        const auto bar = key.find('|');
        if (bar == std::string::npos) continue;
        aheadFonts_.erase({key.substr(1, bar - 1), std::atoi(key.c_str() + bar + 1)});
    }
    for (const auto& [font, px] : aheadFonts_) Resources::closeFont(font, px);
    aheadFonts_.clear();
}

void Renderer::letAheadGo() {
    for (auto& [key, t] : textures_) t.ahead = false;
    ++aheadVersion_;
}

}  // namespace platform
