/*
 * Hands the choice to MainAppManager, sends PopButton, which AudioManager answers with the button
 * sound, and loads the game scene. Without a manager the load still happens.
 */
#include "app/progress_btn_script.h"

#include "app/main_app_manager.h"
#include "app/messages.h"
#include "platform/core/bus.h"
#include "platform/core/log.h"

namespace app {

void ProgressBtnScript::selectGame(int Num) {
    auto* manager = MainAppManager::Instance();
    if (!manager) {
        // Only when a scene was opened on its own during development.
        platform::Log::warning("no MainAppManager: the activity choice is not kept");
    } else {
        manager->setLevel(Num);
    }
    platform::Bus::send(this, msg::PopButton, 1);
    const auto& current = platform::SceneManager::activeSceneName();
    if (manager) {
        // The main menu gives 0 and the level screen 1; from another scene the earlier value
        // stays.
        if (current == scene::MainMenu)
            manager->previewsScene = 0;
        else if (current == scene::LevelScreen)
            manager->previewsScene = 1;
    }
    platform::SceneManager::loadScene(scene::Game);
}

}  // namespace app
