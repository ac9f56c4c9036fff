// What the ad manager reads, calls and hears on the general ad network's adapter
// (AdmobController, which derives from this): the readiness of its interstitial, the banner's
// hide and show around a full-screen ad, and the adapter's class-level events. The events live
// here so that AdmobController::AdsClosed and the rest name these very lists.
#pragma once

#include "platform/core/event.h"

namespace ads {

class GeneralAdAdapter {
  public:
    // The callback type of the adapter's events: nothing in, nothing out.
    class AdmobReturn : public platform::Event {};

    // Asked to show an interstitial while none was loaded.
    static AdmobReturn InterstitualNotLoaded;
    // Just before an interstitial is shown.
    static AdmobReturn InterstitualIsLoaded;
    // The banner failed to load.
    static AdmobReturn BannerNotLoaded;
    // The interstitial was closed by the user.
    static AdmobReturn AdsClosed;

    virtual ~GeneralAdAdapter() = default;

    // An interstitial is loaded and has not been shown yet.
    bool admobInterstitualReceived = false;

    virtual void OnTempHideBanner() = 0;
    virtual void OnTempShowBanner() = 0;
};

}  // namespace ads
