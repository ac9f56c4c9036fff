// Put on a screen whose controls reach down to the bottom edge (the grown-ups' screen): while
// it is enabled the ad banner stays away, and it comes back when the screen goes.
#pragma once

#include "platform/ads/ad_layer.h"
#include "platform/core/component.h"

namespace platform {

class NoBannerHere : public Behaviour<NoBannerHere> {
  protected:
    void onEnable() override { AdLayer::holdBanner(true); }
    void onDisable() override { AdLayer::holdBanner(false); }
};

}  // namespace platform
