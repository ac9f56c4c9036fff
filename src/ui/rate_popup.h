// The rating popup: five stars, a rate control and a close control. Four or five stars lead to
// this app's store page, one to three to the feedback e-mail. Opened by RATEUSPOPUP (which also
// closes a parent gate that is asking). The rate control leaves the game, so it asks the parent
// gate first ("RATING" or "CONTACTUS"); the gate's answer is opened by the settings panel.
#pragma once

#include <array>
#include <memory>

#include "platform/core/bus.h"
#include "platform/core/engine.h"
#include "platform/media/sprite.h"

namespace ui {

class RatePopup : public platform::Behaviour<RatePopup> {
  public:
    platform::SceneObject* RateUsPanel = nullptr;
    std::array<platform::SceneObject*, 5> stars{};  // left to right, each with an Image
    std::shared_ptr<platform::Sprite> fillStar;
    std::shared_ptr<platform::Sprite> emptyStar;
    int rateNum = 0;  // the last star tapped, 0 (one star) to 4

    void OnShowRatePopup(const platform::Message& m);
    void goRateStar(int numStar);
    void RateBtn();
    void hideRatePopup();

  protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace ui
