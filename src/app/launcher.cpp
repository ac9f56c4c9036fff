/*
 * Starts the app from its launch options, runs it and returns the runtime's exit code. Settings,
 * data folder and headless mode are applied before the engine exists; then come the runtime, the
 * web system, the scenes and, if asked for, the bot.
 */
#include "app/launcher.h"

#include <memory>

#include "app/main_app_manager.h"
#include "app/messages.h"
#include "autoplay/auto_player.h"
#include "platform/backend/runtime.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/app_info.h"
#include "platform/services/data_folder.h"
#include "platform/services/settings.h"
#include "platform/services/url.h"
#include "platform/services/web_system.h"
#include "scenes/scenes.h"

namespace app {

using namespace platform;

int launch(const LaunchOptions& o) {
    Log::setTracing(o.trace);
    Settings::load(Assets::root() / "settings.json");
    // Applied after the file is loaded, so these values replace those from settings.json.
    for (auto& s : o.settings) Settings::set(s);
    if (!o.dataDir.empty()) DataFolder::setOverride(o.dataDir);
    Url::setHeadless(o.headless);

    Engine engine;
    RuntimeOptions media;
    media.headless = o.headless;
    media.width = o.width;
    media.height = o.height;
    media.fullscreen = o.fullscreen;
    media.screenshotPath = o.screenshot;
    Runtime runtime(engine, media);
    WebSystem web;
    engine.addSystem(&web);
    Log::info(AppInfo::productName() + " " + AppInfo::version());
    Log::trace("assets " + Assets::root().string());

    scenes::registerAll(engine);
    // The menu makes the long-lived objects, so it comes first even when another scene is
    // asked for.
    engine.loadScene(scene::MainMenu);
    // Possible only now, because the manager is created with the main menu, and done before
    // another scene loads, so that scene already finds the chosen activity. 0 is a valid choice,
    // play-all; a negative number leaves the level as it is.
    if (o.activity >= 0)
        if (auto* manager = MainAppManager::Instance()) manager->setLevel(o.activity);
    if (!o.scene.empty() && o.scene != scene::MainMenu) {
        if (engine.hasScene(o.scene)) {
            engine.loadScene(o.scene);
        } else {
            Log::warning("no scene named " + o.scene + ", starting at the main menu");
        }
    }
    // The bot plays through the same pointer path as a finger, from the first frame on.
    std::unique_ptr<autoplay::AutoPlayer> bot;
    if (o.autoplay) {
        bot = std::make_unique<autoplay::AutoPlayer>(
            engine, autoplay::AutoPlayer::Options{o.activity >= 0 ? o.activity : 0, o.seed});
        engine.addSystem(bot.get());
    }
    int code = runtime.run(o.seconds, o.frames);
    // The engine was given plain pointers to the bot and the web system, so both are taken out
    // before they are destroyed at the end of this function.
    if (bot) engine.removeSystem(bot.get());
    engine.removeSystem(&web);
    return code;
}

}  // namespace app
