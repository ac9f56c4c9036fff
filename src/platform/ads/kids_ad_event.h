// What the children's ad network's SDK reports to its callbacks, with the placement id concerned.
#pragma once

#include <functional>

namespace platform {

enum class KidsAdEvent {
    adLoaded = 0,
    adEmpty = 1,  // the server had no ad to give
    adFailedToLoad = 2,
    adAlreadyLoaded = 3,
    adShown = 4,
    adFailedToShow = 5,
    adClicked = 6,  // and a grown-up let the link open
    adEnded = 7,    // a video played to its end
    adClosed = 8,
};

using KidsAdCallback = std::function<void(int placementId, KidsAdEvent event)>;

}  // namespace platform
