/*
 * Walks through the app's screens by pressing buttons and checks the scene that results, the
 * messages sent on the way and the remembered previewsScene. The parameterized test calls the
 * button components directly, one press per table row. The remaining tests reload the menu, send
 * credit events and click at world positions as a player would. GameHarness supplies the engine,
 * the scenes and a log that records messages and opened pages, which the tests count or search.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/credit_controller.h"
#include "app/game_btn_pressed.h"
#include "app/home_btn_pressed.h"
#include "app/main_app_manager.h"
#include "app/play_btn.h"
#include "app/progress_btn_script.h"
#include "support/game_harness.h"

using namespace platform;

namespace {

// One path through the shell: where it starts, what is pressed, where it lands.
struct NavCase {
    const char* name;
    const char* start;  // scene to be in (entered through the activity button path)
    int startPreviews;  // previewsScene before the press
    const char* press;  // "play", "activity3", "home", "homeDown", "back", "backDown"
    const char* expectedScene;
    int pops;        // PopButton messages
    int sceneOvers;  // OnSceneOver messages
    int expectedPreviews;
};

// Puts the button component on a new object in the current scene and calls its handler directly,
// so no pointer or layout is involved. A name that matches none of the branches presses nothing,
// and the case would then fail on its expected scene.
void press(GameHarness& h, const std::string& what) {
    auto& o = h.engine.createObject("Pressed");
    if (what == "play") o.add<app::PlayBtn>().LoadLevel();
    if (what == "activity3") o.add<app::ProgressBtnScript>().selectGame(3);
    if (what == "home") o.add<app::HomeBtnPressed>().homeBtnPress();
    if (what == "homeDown") o.add<app::HomeBtnPressed>().onPointerDown({});
    if (what == "back") o.add<app::GameBtnPressed>().homeBtnPress();
    if (what == "backDown") o.add<app::GameBtnPressed>().onPointerDown({});
}

class NavigationTest : public ::testing::TestWithParam<NavCase> {};

TEST_P(NavigationTest, PressLoadsTheRightSceneWithTheRightMessages) {
    const NavCase& c = GetParam();
    GameHarness h(1, c.start);
    // Overrides whatever entering the start scene left behind, so each row begins from its own
    // value.
    app::MainAppManager::Instance()->previewsScene = c.startPreviews;
    h.step();
    // Entering the start scene may log messages too; after this the counts belong to the press
    // alone.
    h.clearLog();
    press(h, c.press);
    h.step(2);  // background loads land on the next frame
    EXPECT_EQ(h.engine.currentSceneName(), c.expectedScene);
    EXPECT_EQ(h.count("msg PopButton int 1"), c.pops);
    EXPECT_EQ(h.count("msg OnSceneOver float 1"), c.sceneOvers);
    EXPECT_EQ(app::MainAppManager::Instance()->previewsScene, c.expectedPreviews);
}

// The rows show how previewsScene works as a way back. An activity started from the menu sets it
// to 0, one started from the level screen sets it to 1, and one started elsewhere leaves it alone.
// Home in the game then reads it: 0 leads to the menu, 1 to the level screen. Outside the game,
// home goes to the menu whatever the value. The back button ignores it and sends neither message.
INSTANTIATE_TEST_SUITE_P(
    Shell, NavigationTest,
    ::testing::Values(
        NavCase{"PlayFromMenu", "MainMenuScene", 0, "play", "LevelScreenScene", 1, 1, 0},
        NavCase{"ActivityFromMenu", "MainMenuScene", 1, "activity3", "GameScene", 1, 0, 0},
        NavCase{"ActivityFromLevels", "LevelScreenScene", 0, "activity3", "GameScene", 1, 0, 1},
        NavCase{"ActivityElsewhereKeeps", "StickerScene", 1, "activity3", "GameScene", 1, 0, 1},
        NavCase{"HomeFromGameViaMenu", "GameScene", 0, "home", "MainMenuScene", 1, 1, 0},
        NavCase{"HomeFromGameViaLevels", "GameScene", 1, "home", "LevelScreenScene", 1, 1, 1},
        NavCase{"HomeDownFromGame", "GameScene", 1, "homeDown", "LevelScreenScene", 1, 1, 1},
        NavCase{"HomeElsewhereGoesToMenu", "LevelScreenScene", 1, "home", "MainMenuScene", 1, 1, 1},
        NavCase{"BackIsSilent", "GameScene", 0, "back", "LevelScreenScene", 0, 0, 0},
        NavCase{"BackDownIsSilent", "GameScene", 0, "backDown", "LevelScreenScene", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShellTest, ReenteringTheMenuShedsTheDuplicateAndKeepsTheChoice) {
    GameHarness h(5, "LevelScreenScene");
    auto* first = app::MainAppManager::Instance();
    first->previewsScene = 1;
    // The menu scene brings its own app manager and music. The ones already running must win,
    // since the first manager holds the chosen level and the way back.
    h.engine.loadScene("MainMenuScene");
    h.step();
    EXPECT_EQ(app::MainAppManager::Instance(), first);
    EXPECT_EQ(first->getLevel(), 5);
    EXPECT_EQ(first->previewsScene, 1);
    int managers = 0, music = 0;
    for (auto* o : h.engine.objects()) {
        // The comparison adds 1 for a match and 0 otherwise.
        managers += o->name() == "MainAppManager";
        music += o->name() == "MusicManager";
    }
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(music, 1);
}

TEST(ShellTest, CreditEventsOpenSettingsOrTheMakerPageOrNothing) {
    GameHarness h(-1, "MainMenuScene");
    auto& credits = h.engine.createObject("Credits").add<app::CreditController>();
    // Events 0 and 3 lie on either side of the two that do something, and must leave the scene as
    // it is.
    credits.creditEvent(0);
    credits.creditEvent(3);
    EXPECT_EQ(h.engine.currentSceneName(), "MainMenuScene");
    credits.creditEvent(2);
    EXPECT_TRUE(h.saw("open https://"));
    h.engine.createObject("Credits2").add<app::CreditController>().creditEvent(1);
    EXPECT_EQ(h.engine.currentSceneName(), "SettingScreen");
}

TEST(ShellTest, ClickingThroughTheScreensWithInjectedPointers) {
    GameHarness h(-1, "MainMenuScene");
    h.advance(2);  // let the entrance motions land
    // Looks the object up at each call, because a scene change replaces the buttons and an earlier
    // position would belong to the old screen.
    auto at = [&](const char* name) { return h.find(name)->position(); };
    h.clickWorld(at("PlayButton"));
    h.step();
    // Stops here on failure, since Activity3 would be looked up in the wrong scene and the null
    // result dereferenced.
    ASSERT_EQ(h.engine.currentSceneName(), "LevelScreenScene");
    h.advance(2);
    h.clickWorld(at("Activity3"));
    ASSERT_EQ(h.engine.currentSceneName(), "GameScene");
    EXPECT_EQ(app::MainAppManager::Instance()->getLevel(), 3);
    h.advance(1);
    // A press without a release is enough, because the home button acts on pointer down. It leads
    // to the level screen since the activity was started from there.
    h.pressWorld(at("HomeButton"));
    h.step();
    EXPECT_EQ(h.engine.currentSceneName(), "LevelScreenScene");
}

}  // namespace
