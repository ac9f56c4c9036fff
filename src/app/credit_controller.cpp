/*
 * Acts on the number it is handed: 1 loads the Setting scene, 2 opens the address in setting
 * links.makerSite, and other numbers do nothing.
 */
#include "app/credit_controller.h"

#include "app/messages.h"
#include "platform/services/settings.h"
#include "platform/services/url.h"

namespace app {

void CreditController::creditEvent(int numTapped) {
    switch (numTapped) {
        case 1:
            platform::SceneManager::loadScene(scene::Setting);
            break;
        case 2:
            platform::Url::open(platform::Settings::getString("links.makerSite"));
            break;
        default:
            break;
    }
}

}  // namespace app
