/*
 * Either entry point ends in the same request to load the level screen.
 */
#include "app/game_btn_pressed.h"

#include "app/messages.h"

namespace app {

void GameBtnPressed::homeBtnPress() {
    platform::SceneManager::loadScene(scene::LevelScreen);
}

void GameBtnPressed::onPointerDown(const platform::PointerEvent&) {
    homeBtnPress();
}

}  // namespace app
