// The general ad network's full-screen ad: made with a unit id, loaded with an AdRequest (what a
// new load brings replaces what was loaded; until then the old ad can still be shown), shown
// once per load. Events arrive on the main thread at the
// start of a frame (AdSystem): onAdLoaded, onAdFailedToLoad(message), onAdClosed.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/ad_creative.h"
#include "platform/ads/ad_loader.h"
#include "platform/ads/ad_request.h"
#include "platform/media/listeners.h"

namespace platform {

class InterstitialAd {
  public:
    explicit InterstitialAd(std::string unitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void loadAd(const AdRequest& request);
    bool isLoaded() const { return creative_ != nullptr; }
    // Shows the loaded ad full screen; false (nothing shown) without one or while another
    // full-screen ad is up.
    bool show();
    const std::string& unitId() const { return unitId_; }

    Listeners<> onAdLoaded;
    Listeners<const std::string&> onAdFailedToLoad;
    Listeners<> onAdClosed;

  private:
    std::string unitId_;
    std::shared_ptr<AdCreative> creative_;
    std::shared_ptr<AdLoader> loader_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
