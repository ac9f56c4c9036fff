#include "launcher/launcher.h"

#include <cstdlib>
#include <memory>

#include "app/main_app_manager.h"
#include "app/messages.h"
#include "autoplay/auto_player.h"
#include "autoplay/input_script.h"
#include "platform/backend/game_pads.h"
#include "platform/backend/runtime.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/services/app_info.h"
#include "platform/services/cache_budget.h"
#include "platform/services/data_folder.h"
#include "platform/services/data_folder_lock.h"
#include "platform/services/preferences.h"
#include "platform/services/settings.h"
#include "platform/services/translation.h"
#include "platform/services/url.h"
#include "platform/services/web_system.h"
#include "progress/progress_export.h"
#include "progress/progress_recorder.h"
#include "scenes/scenes.h"

namespace app {

using namespace platform;

namespace {

// The reseed clock of a seeded run: a fixed start derived from the seed, then game time.
std::int64_t gSeededStart = 0;
std::int64_t seededTicks() {
    Engine* engine = Engine::current();
    const double t = engine ? engine->time() : 0;
    return gSeededStart + static_cast<std::int64_t>(t * 1e7 + 0.5);
}

}  // namespace

int launch(const LaunchOptions& o) {
    // A script that cannot be read stops the run before anything opens.
    std::vector<autoplay::ScriptEvent> script;
    if (!o.inputScript.empty()) {
        auto parsed = autoplay::InputScript::load(o.inputScript);
        if (!parsed.ok()) {
            Log::error("input " + o.inputScript + ":" + parsed.error);
            return 2;
        }
        script = std::move(parsed.events);
    }
    if (o.seeded) {
        // Midnight, 1 January 2025, in 100-ns ticks from year 1, plus a day per seed.
        constexpr std::int64_t kStart = 638712864000000000LL, kDay = 864000000000LL;
        gSeededStart = kStart + static_cast<std::int64_t>(o.seed % 100000) * kDay;
        Clock::setSource(seededTicks);
    }
    Log::setTracing(o.trace);
    Settings::load(Assets::root() / "settings.json");
    for (auto& s : o.settings) Settings::set(s);
    if (!o.dataDir.empty()) DataFolder::setOverride(o.dataDir);
    // Saving the record as CSV takes no lock: it only reads, and SQLite lets it read beside a
    // running game.
    if (!o.exportProgress.empty()) {
        std::string error;
        if (!progress::ProgressExport::write(
                DataFolder::path() / progress::ProgressStore::kFileName, o.exportProgress,
                &error)) {
            Log::error("export-progress: " + error);
            return 1;
        }
        Log::info("progress saved as " + o.exportProgress);
        return 0;
    }
    // One game per data folder, headless runs too: a second copy would undo the first one's
    // sticker book and caches.
    DataFolderLock lock;
    std::string lockProblem;
    switch (lock.acquire(&lockProblem)) {
        case DataFolderLock::Result::Busy:
            Log::error(lockProblem);
            return 1;
        case DataFolderLock::Result::Failed:
            Log::warning(lockProblem);
            break;
        case DataFolderLock::Result::Locked:
            CacheBudget::trim();  // caches of earlier runs within their disk budget
            break;
    }
    Url::setHeadless(o.headless);

    Engine engine;
    // --set lang=xx, else the grown-up's saved choice, else the desktop's locale variables
    // (after the engine is made: a new engine starts every class in English).
    Translation::use(Translation::atStart(Settings::getString("lang"),
                                          Preferences::getString("lang"),
                                          [](const char* name) { return std::getenv(name); }));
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
    // The grown-ups' progress record and the play time it counts: written on a thread of its
    // own when frames follow the wall clock, in place on virtual time; progress.enabled=false
    // keeps no file (the play time is then counted for this run only).
    std::unique_ptr<progress::ProgressRecorder> record;
    {
        progress::ProgressRecorder::Options recording;
        recording.write = Settings::getBool("progress.enabled", true);
        recording.folder = DataFolder::path();
        recording.threaded = runtime.wallClock();
        recording.keepDays = Settings::getInt("progress.keepDays", 365, 1, 36500);
        recording.maxBytes =
            static_cast<std::int64_t>(Settings::getInt("progress.maxKilobytes", 65536, 16, 1 << 22))
            << 10;
        record = std::make_unique<progress::ProgressRecorder>(engine, recording);
        engine.addSystem(record.get());
    }
    Log::trace("assets " + Assets::root().string());

    scenes::registerAll(engine);
    // The menu makes the long-lived objects, so it comes first even when another scene is
    // asked for.
    engine.loadScene(scene::MainMenu);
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
        autoplay::AutoPlayer::Options play{o.activity >= 0 ? o.activity : 0, o.seed};
        play.with = autoplay::AutoPlayer::handsNamed(o.autoplayWith);
        // SDL's virtual controller; pulled out first when it is in (a controller plugged in
        // again).
        play.plugPad = [&runtime] {
            auto& pads = runtime.gamePads();
            if (pads.virtualPlugged()) {
                Log::trace("autoplay unplugs the controller");
                pads.unplugVirtual();
            }
            return pads.plugVirtual();
        };
        play.padKey = [&runtime](int key, bool down) {
            for (int b = 0; b < 32; ++b)
                if (GamePads::keyOf(b) == key) return runtime.gamePads().setVirtualButton(b, down);
        };
        bot = std::make_unique<autoplay::AutoPlayer>(engine, play);
        engine.addSystem(bot.get());
    }
    std::unique_ptr<autoplay::InputScript> replay;
    if (!o.inputScript.empty()) {
        replay = std::make_unique<autoplay::InputScript>(engine, o.inputScript, std::move(script));
        engine.addSystem(replay.get());
    }
    int code = runtime.run(o.seconds, o.frames);
    if (replay) {
        engine.removeSystem(replay.get());
        if (replay->failed() && code == 0) code = 1;
    }
    if (bot) engine.removeSystem(bot.get());
    if (record) engine.removeSystem(record.get());
    engine.removeSystem(&web);
    return code;
}

}  // namespace app
