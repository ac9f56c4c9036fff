/*
 * Sends the sound and the scene point before requesting the next scene. The way back depends on
 * both the active scene and previewsScene: the level screen needs both to match, and a missing
 * manager leads to the main menu.
 */
#include "app/home_btn_pressed.h"

#include "app/main_app_manager.h"
#include "app/messages.h"
#include "platform/core/bus.h"

namespace app {

void HomeBtnPressed::homeBtnPress() {
    platform::Bus::send(this, msg::PopButton, 1);
    platform::Bus::send(this, msg::OnSceneOver, 1.0f);
    auto* manager = MainAppManager::Instance();
    bool fromLevelScreen = manager && manager->previewsScene != 0;
    if (platform::SceneManager::activeSceneName() == scene::Game && fromLevelScreen)
        platform::SceneManager::loadSceneAsync(scene::LevelScreen);
    else
        platform::SceneManager::loadSceneAsync(scene::MainMenu);
}

void HomeBtnPressed::onPointerDown(const platform::PointerEvent&) {
    homeBtnPress();
}

}  // namespace app
