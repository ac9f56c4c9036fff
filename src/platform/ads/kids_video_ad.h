// The children's ad network's video ad, class-level like KidsInterstitialAd, with its sound
// and a close button; the end of the video reports adEnded, closing it adClosed. Without the
// close button a video closes itself when it ends. A loaded video is only known to be a WebM
// or MP4 file: play() makes it ready to play, so adShown comes a few frames later, once its
// first picture is on the screen, and a file that does not play reports adFailedToShow.
#pragma once

#include "platform/ads/kids_ad_event.h"
#include "platform/ads/kids_full_screen.h"

namespace platform {

class KidsVideoAd {
  public:
    static void enableTestMode() { ads().test = true; }
    static void disableTestMode() { ads().test = false; }
    static void setOrientationLandscape() { ads().landscape = true; }
    static void enableCloseButton() { ads().closeButton = true; }
    static void disableCloseButton() { ads().closeButton = false; }
    static void setCallback(KidsAdCallback callback) { ads().callback = std::move(callback); }
    static void load(int placementId) { ads().load(placementId); }
    static bool hasAdAvailable(int placementId) { return ads().hasAdAvailable(placementId); }
    static void play(int placementId) { ads().play(placementId); }

  private:
    static KidsFullScreen& ads() { return KidsFullScreen::of("video"); }
};

}  // namespace platform
