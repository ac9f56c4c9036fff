/*
 * Both bus messages go out before the level screen is requested.
 */
#include "app/play_btn.h"

#include "app/messages.h"
#include "platform/core/bus.h"

namespace app {

void PlayBtn::LoadLevel() {
    platform::Bus::send(this, msg::PopButton, 1);
    platform::Bus::send(this, msg::OnSceneOver, 1.0f);
    platform::SceneManager::loadScene(scene::LevelScreen);
}

}  // namespace app
