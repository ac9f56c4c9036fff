// Where the ad SDKs show their ads, above the game: one long-lived object "AdLayer", made on
// first use and fitted to the visible area every frame, whatever the window's shape.
//   - The banner (AdBannerStrip) sits at the bottom across the screen, at a smart-banner height for
//   the window
//     (32, 50 or 90 pixels as the window grows), never taller than the strip below the lowest
//     answer any board lays out. One banner at a time: the last one shown replaces the other.
//   - Pictures are decoded on a worker straight to the size they are drawn at (a full-screen
//     one when it is shown, behind the veil), within the budget of all outside pictures
//     (PictureBudget), and decoded again, once, when the window grows (AdPictures).
//   - A full-screen ad (picture or video) covers everything and takes every touch; a large
//     close control "AdClose" appears after the ad's minimum time. A video plays its sound
//     and, when it ends, shows its close control at once (or closes itself without one).
//   - A video is made ready when it is shown (AdVideoView: its clip's worker loads FFmpeg,
//     opens the file and decodes the pictures): meanwhile only the full-screen ad's dark veil
//     is up, taking the touches, and nothing of the game under it is drawn (its textures go);
//     the video appears on the veil once its first picture is ready, drawn into one picture
//     whose pixels each new frame replaces; its sound streams into the mixer while it plays,
//     nothing of it on the disk. One that does not play takes the veil away again and the
//     show fails (Hooks::failed), with no error to see.
//   - A tap on an ad with a click-through address asks the grown-up's question first
//     (GrownUpCheck); nothing opens without a pass.
// With --trace: "ad shown <network> <format>", "ad closed <network> <format>"; with
// ads.traceFrameTimes also "ad started kids video: <frames> frames, longest <ms> ms", the
// frames from a video's show to its first drawn picture.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ads/ad_banner_strip.h"
#include "platform/ads/ad_creative.h"
#include "platform/ads/ad_pictures.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace platform {

class GrownUpCheck;
class Image;
class ImageDecodeJob;

class AdLayer : public Behaviour<AdLayer> {
  public:
    static constexpr int kSorting = 800;  // above every board; below the keypad (1000)
    // Its objects that the bot (and a test) look for by name.
    static constexpr const char* kFullScreenName = "AdFullScreen";
    static constexpr const char* kPictureName = "AdPicture";
    static constexpr const char* kCloseName = "AdClose";
    static constexpr const char* kBannerPictureName = "AdBannerPicture";
    static constexpr const char* kGrownUpsName = "AdGrownUps";
    // The banner's tallest, world units: a phone banner's 50 pixels on the design screen, so a
    // finger's width (0.5 units) stays free between it and the lowest answer of every board.
    static constexpr float kMaxBannerHeight = AdBannerStrip::kMaxHeight;

    // Banner. `owner` tags it: hideBanner only takes down the owner's own banner.
    static void showBanner(const void* owner, std::shared_ptr<AdCreative> creative,
                           std::function<void()> clicked);
    static void hideBanner(const void* owner);
    static bool bannerShown(const void* owner = nullptr);
    // The banner's height in world units at the current window size.
    static float bannerHeight();
    // A screen whose layout reaches down to the bottom edge keeps the banner away while it is
    // up (NoBannerHere); the banner comes back, unchanged, when it goes.
    static void holdBanner(bool hold);

    struct Hooks {
        std::function<void()> shown;    // the ad is on the screen (a video: its first picture)
        std::function<void()> failed;   // a video did not start: the screen is the game's again
        std::function<void()> clicked;  // the grown-up passed and the address opened
        std::function<void()> ended;    // a video reached its end
        std::function<void()> closed;   // the full-screen ad went away
        bool closeButton = true;        // videos: false closes at the end instead
    };
    // False (nothing shown) when a full-screen ad is already up or the creative is empty. A
    // picture whose pixels are at hand is shown (and `shown` called) before it returns (on
    // virtual time always); one still decoding, and a video, behind the veil a little later, or
    // the show fails.
    static bool showFullScreen(std::shared_ptr<AdCreative> creative, Hooks hooks);
    // A full-screen ad is up, or a video's veil while it gets ready.
    static bool fullScreenShown();
    // Closes the full-screen ad as its close control does (false when none is up); a video
    // still getting ready fails instead.
    static bool closeFullScreen();

  protected:
    void onUpdate() override;
    void onLateUpdate() override;
    void onDestroy() override;

  private:
    static AdLayer* live();
    static AdLayer& ensure();
    void build();
    void layout();
    void pictureTapped();
    void close();
    void reveal();
    void prepareVideo();
    void awaitPicture();
    void dropFullScreen(bool failed);

    SceneObject* full_ = nullptr;
    Image* fullPicture_ = nullptr;
    SceneObject* fullLabel_ = nullptr;
    SceneObject* close_ = nullptr;
    std::shared_ptr<AdCreative> fullAd_;
    Hooks hooks_;
    double shownAt_ = 0;
    bool ended_ = false;
    bool starting_ = false;  // the veil, while a video gets ready or a picture decodes
    std::shared_ptr<ImageDecodeJob> pictureJob_;  // a full-screen picture decoding
    std::uint64_t showFrame_ = 0;
    int startFrames_ = 0;
    double startLongestMs_ = 0;
    bool timingStart_ = false;  // the start's frame times are traced next frame

    AdPictures pictures_;  // decoded again when the window grows
    AdBannerStrip banner_;
    GrownUpCheck* grownUps_ = nullptr;
    Vec2 laidOutMin_{}, laidOutMax_{};  // the view the objects were last fitted to
    int laidOutHeight_ = 0;
};

}  // namespace platform
