// The children's ad network's full-screen picture ad, class-level as the network's SDK has it:
// one callback (replaced by each set), one loaded ad per placement, shown once per load.
// Events: adLoaded, adEmpty, adFailedToLoad, adAlreadyLoaded, adShown, adFailedToShow,
// adClicked, adClosed, on the main thread at the start of a frame.
#pragma once

#include "platform/ads/kids_ad_event.h"
#include "platform/ads/kids_full_screen.h"

namespace platform {

class KidsInterstitialAd {
  public:
    static void enableTestMode() { ads().test = true; }
    static void disableTestMode() { ads().test = false; }
    static void setOrientationLandscape() { ads().landscape = true; }
    static void setCallback(KidsAdCallback callback) { ads().callback = std::move(callback); }
    static void load(int placementId) { ads().load(placementId); }
    static bool hasAdAvailable(int placementId) { return ads().hasAdAvailable(placementId); }
    static void play(int placementId) { ads().play(placementId); }

  private:
    static KidsFullScreen& ads() { return KidsFullScreen::of("interstitial"); }
};

}  // namespace platform
