// The children's ad network's adapter on the long-lived "AdManager" object: a banner, an
// interstitial and a video through the children's SDK (platform/ads: KidsBannerAd,
// KidsInterstitialAd, KidsVideoAd), each by placement id. It preloads both full-screen formats
// when enabled, keeps canShowAds (one flag for both), shows the banner when the ad manager
// picks this network for it, pauses the music around a full-screen ad and raises
// ChildrenAdAdapter::AdsClosed when one has ended or failed to show. SDK callbacks arrive on
// the main thread at the start of a frame, one at a time.
//
// Every failed load is answered by a new load at once, as the network expects; the SDK holds
// such requests back (1 s doubling to 5 minutes) so a dead network is not hammered.
#pragma once

#include <memory>

#include "ads/children_ad_adapter.h"
#include "platform/ads/kids_ad_event.h"
#include "platform/ads/kids_banner_ad.h"
#include "platform/core/component.h"

namespace ads {

class SuperAwesomeScript : public platform::Behaviour<SuperAwesomeScript>,
                           public ChildrenAdAdapter {
  public:
    int placementIdBanner = 0;
    int placementIdInterstitial = 0;
    int placementIdVideo = 0;
    bool TestMode = true;

    void OnTEmpHideBannerAds() override;
    void OnTEmpShowBannerAds() override;
    bool canShow(bool video) const override {
        return canShowAds && (interstitialReady_ || (video && videoReady_));
    }

    // For tests: the banner instance in use.
    platform::KidsBannerAd* bannerAd() const { return banner.get(); }

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void ShowSuperABanner();
    void ShowSuperAInterstitial();
    void OnShowSuperAVideo();
    void OnLoadDSAVideoAds();
    void OnLoadSAInterstitial();
    void OnLoadAll();
    void OnLoadBanner(bool ifFirst);
    void bannerCallback(int placementId, platform::KidsAdEvent event);
    void videoCallback(int placementId, platform::KidsAdEvent event);
    void interstitialCallback(int placementId, platform::KidsAdEvent event);
    // The full-screen formats share their handling of the codes; `reload` loads that format.
    void fullScreenCallback(int placementId, platform::KidsAdEvent event, void (*reload)(int));
    static void trackReady(bool& ready, platform::KidsAdEvent event);

    std::unique_ptr<platform::KidsBannerAd> banner;
    bool videoReady_ = false;  // the format's own codes say it holds an ad
    bool interstitialReady_ = false;
};

}  // namespace ads
