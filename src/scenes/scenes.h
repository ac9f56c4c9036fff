// Every scene of the game, registered by name with its builder.
#pragma once

#include "platform/core/engine.h"

namespace scenes {

void registerAll(platform::Engine& engine);

void buildMainMenu(platform::Engine& e);
void buildLevelScreen(platform::Engine& e);
void buildGameScene(platform::Engine& e);
void buildStickerScene(platform::Engine& e);
void buildSettingScreen(platform::Engine& e);
void buildTimeUpScene(platform::Engine& e);
// "Settings for grown-ups", behind the parent gate (grown_up_settings_scene.cpp).
void buildGrownUpSettings(platform::Engine& e);

// The cross-promotion panel and its open control (a square button of `openSize` at `openAt`),
// unless promo.enabled is off.
void buildCrossPromo(platform::Engine& e, platform::Vec3 openAt, float openSize);

// The objects that outlive their scene (made by the main menu): "MainAppManager",
// "MusicManager", "AdManager" and the button-sound player.
void addLongLivedObjects(platform::Engine& e);

}  // namespace scenes
