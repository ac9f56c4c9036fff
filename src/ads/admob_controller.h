// The general ad network's adapter on the long-lived "AdManager" object: one bottom banner and
// one interstitial through the general SDK (platform/ads: BannerView, InterstitialAd). It
// answers the ad manager's requests, keeps admobInterstitualReceived, pauses the music around
// an interstitial and reports back through GeneralAdAdapter's events (BannerNotLoaded,
// InterstitualNotLoaded, InterstitualIsLoaded, AdsClosed). The SDK delivers its events on the
// main thread at the start of a frame, one at a time.
//
// Enabled: subscribes to InitAds, StartBanners, LoadAdmobInterstitual, ShowAdmobInterstitual,
// makes the banner (not loaded until InitAds) and the interstitial, and loads the interstitial.
// Disabled: unsubscribes them and its interstitial handlers; the banner's stay.
#pragma once

#include <memory>
#include <string>

#include "ads/ad_sdk_interface.h"
#include "ads/general_ad_adapter.h"
#include "platform/ads/ad_request.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/interstitial_ad.h"
#include "platform/core/component.h"

namespace ads {

class AdmobController : public platform::Behaviour<AdmobController>,
                        public GeneralAdAdapter,
                        public AdSDKInterface {
  public:
    // Unit ids ("ca-app-pub-" + 16 digits + "/" + 10 digits); the scene sets them from settings.
    std::string admobAndroidBanner;
    std::string admobAndroidInterstitual;
    std::string admobIOSBanner;        // for the other mobile platform; not read here
    std::string admobIOSInterstitual;  // likewise

    void OnTempHideBanner() override;
    void OnTempShowBanner() override;
    void HandleStartBanners();
    void HandleDestoryBanners();

    void cacheInterstitual() override;
    void ifNoInterstitual() override {}

    // For tests: the SDK objects in use.
    platform::BannerView* banner() const { return bannerView.get(); }
    platform::InterstitialAd* interstitialAd() const { return interstitial.get(); }
    bool bannerAllowed() const { return canStartBanner; }

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void OnSetupAdmob();
    void HandleInitAds();
    void HandleLoadAdmobInterstitual();
    void HandleShowAdmobInterstitual();
    platform::Routine callLoadInterstitual();
    // The SDK's events.
    void HandleBannerLoaded();
    void HandleBannerFailToLoad(const std::string& message);
    void HandleinterstitialReceivedAdEvent();
    void HandleinterstitialFailReceivedAdEvent(const std::string& message);
    void OnInterstitialClosedHandler();

    bool canStartBanner = false;
    std::string adUnitId_Banner;
    std::string adUnitId_Interstitial;
    platform::AdRequest request_Banner;
    platform::AdRequest request_Interstitial;
    std::unique_ptr<platform::BannerView> bannerView;
    std::unique_ptr<platform::InterstitialAd> interstitial;
};

}  // namespace ads
