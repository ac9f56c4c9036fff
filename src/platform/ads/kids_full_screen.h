// What the children's network's interstitial and video have in common: class-level state per
// format (test mode, orientation, one callback, one loaded ad per placement), loads through
// AdLoader, display through AdLayer. KidsInterstitialAd and KidsVideoAd are thin fronts on it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ads/ad_creative.h"
#include "platform/ads/ad_loader.h"
#include "platform/ads/kids_ad_event.h"

namespace platform {

class KidsFullScreen {
  public:
    // "interstitial" or "video"; one of each lives per engine.
    static KidsFullScreen& of(const std::string& format);

    bool test = false;
    bool landscape = false;
    bool closeButton = false;  // videos: without it a video closes itself at its end
    KidsAdCallback callback;

    void load(int placementId);
    bool hasAdAvailable(int placementId) const;
    void play(int placementId);

  private:
    explicit KidsFullScreen(std::string format) : format_(std::move(format)) {}
    void report(int placementId, KidsAdEvent event);
    struct Placement {
        std::shared_ptr<AdLoader> loader;
        std::shared_ptr<AdCreative> creative;
    };
    std::string format_;
    std::map<int, Placement> placements_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
