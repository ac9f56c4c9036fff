// What the ad manager reads, calls and hears on the children's ad network's adapter
// (SuperAwesomeScript, which derives from this): one readiness flag for both full-screen
// formats, the banner's hide and show around a full-screen ad, and the adapter's class-level
// event. The event lives here so that SuperAwesomeScript::AdsClosed names this very list.
#pragma once

#include "platform/core/event.h"

namespace ads {

class ChildrenAdAdapter {
  public:
    // The callback type of the adapter's event: nothing in, nothing out.
    class SAAdsReturn : public platform::Event {};

    // A full-screen ad of this network ended or failed to show.
    static SAAdsReturn AdsClosed;

    virtual ~ChildrenAdAdapter() = default;

    // The network reported a loaded interstitial or video, and none was shown since.
    bool canShowAds = false;

    // Whether a show of this kind would put an ad on screen (a video falls back to the
    // interstitial), so the manager never waits for the end of an ad that was never shown.
    virtual bool canShow(bool /*video*/) const { return canShowAds; }

    virtual void OnTEmpHideBannerAds() = 0;
    virtual void OnTEmpShowBannerAds() = 0;
};

}  // namespace ads
