/*
 * Starts the game for one test and turns world positions into pointer events. The constructor
 * redirects the data folder and reloads the saves before any scene loads, and the destructor drops
 * the redirection. The pointer methods step a frame after each injected event, so a drag is simply
 * a press, moves and a release.
 */
#include "support/game_harness.h"

#include <cstdlib>

#include "app/main_app_manager.h"
#include "platform/media/camera.h"
#include "platform/media/input.h"
#include "platform/services/data_folder.h"
#include "platform/services/save_store.h"
#include "platform/services/settings.h"
#include "scenes/scenes.h"

using namespace platform;

GameHarness::GameHarness(int activity, std::string_view scene, bool echoLog) : log(echoLog) {
    char pattern[] = "/tmp/littleparrot-test-XXXXXX";
    // mkdtemp fills in the X's in place, hence the writable array; on failure dataDir stays empty.
    if (char* made = mkdtemp(pattern)) dataDir = made;
    DataFolder::setOverride(dataDir);
    SaveStore::reload();
    Log::setTracing(true);
    // Tests reach nothing past loopback: the menu's connectivity probe must not go out. A test
    // that serves over loopback switches this off again.
    Settings::set("net.offline", "true");
    scenes::registerAll(engine);
    engine.loadScene("MainMenuScene");
    if (activity >= 0)
        if (auto* manager = app::MainAppManager::Instance()) manager->setLevel(activity);
    if (scene != "MainMenuScene") engine.loadScene(scene);
}

GameHarness::~GameHarness() {
    Log::setTracing(false);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
    DataFolder::setOverride({});
}

Vec2 GameHarness::toScreen(Vec3 world) {
    return Camera::main().worldToScreen(world);
}

void GameHarness::clickWorld(Vec3 world) {
    Input::injectPointerDown(toScreen(world));
    step();
    // Converted again, since the step may have moved the camera.
    Input::injectPointerUp(toScreen(world));
    step();
}

void GameHarness::pressWorld(Vec3 world) {
    Input::injectPointerDown(toScreen(world));
    step();
}

void GameHarness::moveWorld(Vec3 world) {
    Input::injectPointerMove(toScreen(world));
    step();
}

void GameHarness::releaseWorld(Vec3 world) {
    Input::injectPointerUp(toScreen(world));
    step();
}

void GameHarness::dragWorld(Vec3 from, Vec3 to, int moves) {
    pressWorld(from);
    // Four moves land at 1/4, 1/2, 3/4 and `to` itself: six frames with press and release.
    for (int i = 1; i <= moves; ++i) moveWorld(Vec3::lerp(from, to, static_cast<float>(i) / moves));
    releaseWorld(to);
}

std::vector<std::string> GameHarness::lines(std::string_view text) const {
    std::vector<std::string> out;
    for (auto& l : log.lines())
        if (l.find(text) != std::string::npos) out.push_back(l);
    return out;
}
