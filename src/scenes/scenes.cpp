/*
 * Ties each scene name to the function that builds it, with one builder serving both names of the
 * level picker.
 */
#include "scenes/scenes.h"

#include "app/messages.h"
#include "scenes/progress_screen.h"

namespace scenes {

// Hands over the builders themselves and calls none of them here; a new scene needs an entry here
// besides its builder.
void registerAll(platform::Engine& engine) {
    engine.registerScene(app::scene::MainMenu, buildMainMenu);
    engine.registerScene(app::scene::LevelScreen, buildLevelScreen);
    // The settings drop-down's play button opens this one: the same level picker.
    engine.registerScene(app::scene::LevelScreenAlt, buildLevelScreen);
    engine.registerScene(app::scene::Game, buildGameScene);
    engine.registerScene(app::scene::Sticker, buildStickerScene);
    engine.registerScene(app::scene::Setting, buildSettingScreen);
    engine.registerScene(app::scene::Progress, buildProgressScreen);
    engine.registerScene(app::scene::TimeUp, buildTimeUpScene);
    engine.registerScene(app::scene::GrownUpSettings, buildGrownUpSettings);
}

}  // namespace scenes
