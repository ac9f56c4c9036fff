// The question loop asks the component on the scene object "AdManager" whether a full-screen
// ad is being shown before each question. True: an ad has just started, do not pose a question
// now; the ad manager resumes the loop itself once the ad closes.
#pragma once

namespace app {

class AdCheck {
  public:
    virtual ~AdCheck() = default;
    virtual bool OnCheckAds() = 0;
};

}  // namespace app
