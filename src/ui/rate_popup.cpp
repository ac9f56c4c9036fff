/*
 * Shows a panel when RATEUSPOPUP arrives, keeps the chosen star in rateNum and turns it into a
 * parent gate request. The listener lives as long as the component is enabled, whether or not the
 * panel is open.
 */
#include "ui/rate_popup.h"

#include "app/messages.h"
#include "platform/media/image.h"

namespace ui {

using platform::Bus;
using platform::MessageHandler;

void RatePopup::onCreate() {
    if (RateUsPanel) RateUsPanel->setActive(false);
}

void RatePopup::onEnable() {
    Bus::addListener(app::msg::RATEUSPOPUP, MessageHandler::of(this, &RatePopup::OnShowRatePopup));
}

void RatePopup::onDisable() {
    Bus::removeListener(app::msg::RATEUSPOPUP,
                        MessageHandler::of(this, &RatePopup::OnShowRatePopup));
}

void RatePopup::OnShowRatePopup(const platform::Message&) {
    if (RateUsPanel) RateUsPanel->setActive(true);
    Bus::send(this, app::msg::PARENTGATEHIDE, 0);
}

// Fills the stars up to and including the one tapped: 2 fills stars 0 to 2 and empties 3 and 4. A
// number outside 0 to 4 leaves the pictures alone but is still stored, and RateBtn() then sends
// nothing.
void RatePopup::goRateStar(int numStar) {
    if (numStar >= 0 && numStar <= 4) {
        for (int i = 0; i < 5; ++i) {
            auto* image = stars[i] ? stars[i]->get<platform::Image>() : nullptr;
            if (!image) continue;
            image->sprite = i <= numStar ? fillStar : emptyStar;
            stars[i]->touch();
        }
    }
    rateNum = numStar;
}

void RatePopup::RateBtn() {
    // Either way the parent leaves the game, so the year question comes first; its answer
    // ("contactus" or "rateme") is what the settings panel opens.
    if (rateNum >= 0 && rateNum <= 2)
        Bus::send(this, app::msg::PARENTGATE, std::string("CONTACTUS"));
    else if (rateNum >= 3 && rateNum <= 4)
        Bus::send(this, app::msg::PARENTGATE, std::string("RATING"));
}

void RatePopup::hideRatePopup() {
    if (RateUsPanel) RateUsPanel->setActive(false);
}

}  // namespace ui
