// The ad layer's banner (AdLayer): a strip across the bottom of the screen at a smart-banner
// height for the window (32, 50 or 90 pixels as the window grows), never taller than the strip
// below the lowest answer any board lays out. One banner at a time: the last one shown
// replaces the other. While a screen holds it away (NoBannerHere) it is not shown, and it
// comes back unchanged. Its picture is decoded to the strip's size (AdPictures); a tap on a
// banner with a click-through address asks the grown-up's question first.
// With --trace: "ad shown <network> banner".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ad_creative.h"
#include "platform/core/math.h"

namespace platform {

class AdPictures;
class Image;
class SceneObject;

class AdBannerStrip {
  public:
    // World units: a phone banner's 50 pixels on the design screen, so a finger's width (0.5
    // units) stays free between it and the lowest answer of every board.
    static constexpr float kMaxHeight = 0.5f;

    // Asks the grown-up's question before `address` opens (then `opened`).
    using Ask = std::function<void(const std::string& address, std::function<void()> opened)>;
    // Its objects under `root`, from `sorting` up; hidden.
    void build(SceneObject& root, int sorting, const char* pictureName, AdPictures& pictures,
               Ask ask);
    // `owner` tags it: hide() only takes down the owner's own banner.
    void show(const void* owner, std::shared_ptr<AdCreative> creative,
              std::function<void()> clicked, bool held);
    void hide(const void* owner);
    bool shown(const void* owner) const;
    // Held away or not (the banner, if any, shows again when not).
    void hold(bool held) { showObject(false, held); }
    // The height in world units at the current window size.
    static float height();
    // Fitted to the view between lo and hi.
    void layout(Vec2 lo, Vec2 hi);
    // Each frame: game time with the banner in view, for the trace.
    void update(double dt);
    double secondsShown() const { return seconds_; }

  private:
    void showObject(bool changed, bool held);
    void tapped();

    SceneObject* strip_ = nullptr;
    Image* picture_ = nullptr;
    SceneObject* label_ = nullptr;
    const void* owner_ = nullptr;
    std::shared_ptr<AdCreative> ad_;
    std::function<void()> clicked_;
    Ask ask_;
    AdPictures* pictures_ = nullptr;
    double seconds_ = 0;
};

}  // namespace platform
