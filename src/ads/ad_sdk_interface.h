// What the general network's adapter offers besides its event handlers, in slot order.
#pragma once

namespace ads {

class AdSDKInterface {
  public:
    virtual ~AdSDKInterface() = default;
    virtual void cacheInterstitual() = 0;  // load the interstitial
    virtual void ifNoInterstitual() = 0;   // nothing to do
};

}  // namespace ads
