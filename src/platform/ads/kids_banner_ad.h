// The children's ad network's banner: one instance per banner, shown at the bottom of the
// screen. load(placement) fetches an ad; play() shows it (adShown) or reports adFailedToShow;
// close() takes it down and drops it, so the next show needs a new load. Every request is
// child-directed and rated G. Callbacks run on the main thread at the start of a frame.
#pragma once

#include <memory>

#include "platform/ads/ad_creative.h"
#include "platform/ads/ad_loader.h"
#include "platform/ads/kids_ad_event.h"

namespace platform {

class KidsBannerAd {
  public:
    KidsBannerAd();
    ~KidsBannerAd();
    KidsBannerAd(const KidsBannerAd&) = delete;
    KidsBannerAd& operator=(const KidsBannerAd&) = delete;

    void enableTestMode() { test_ = true; }
    void disableTestMode() { test_ = false; }
    bool testMode() const { return test_; }
    // Production is the only configuration this SDK serves from (ads.kids.server).
    void setConfigurationProduction() { production_ = true; }
    void setCallback(KidsAdCallback callback) { callback_ = std::move(callback); }
    void load(int placementId);
    bool hasAdAvailable() const { return creative_ != nullptr; }
    void play();
    void close();

    // Tests of code built on the SDK (see AdSystem::recordForTesting): the callback as set, and
    // a stand-in loaded ad.
    const KidsAdCallback& callback() const { return callback_; }
    void setAvailableForTesting(bool available) {
        creative_ = available ? std::make_shared<AdCreative>() : nullptr;
    }

  private:
    void report(int placementId, KidsAdEvent event);
    bool test_ = false;
    bool production_ = false;
    int placement_ = 0;
    KidsAdCallback callback_;
    std::shared_ptr<AdCreative> creative_;
    std::shared_ptr<AdLoader> loader_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
