// Panels over a screen: whatever the window's shape, an open panel's veil covers the whole
// window, and a tap on a panel (between its controls, or on its veil) never presses what is
// behind it.
#include <gtest/gtest.h>

#include "ads/ad_manager.h"

#include <string>
#include <string_view>

#include "app/messages.h"
#include "platform/core/bus.h"
#include "platform/media/input.h"
#include "platform/media/input_field.h"
#include "platform/media/screen.h"
#include "support/game_harness.h"

namespace {

using platform::Input;
using platform::Screen;
using platform::Vec2;

struct Size {
    int w, h;
};
const Size kWindows[] = {{1024, 768}, {1280, 720}, {1920, 1080}, {800, 600}, {600, 1024}};

struct Panel {
    const char* scene;
    const char* opener;  // the button that opens the panel, or the message (see open())
    const char* veil;    // what every corner of the window must hit while it is open
};
const Panel kPanels[] = {
    {"MainMenuScene", "StickerBookButton", "StickerBookVeil"},
    {"SettingScreen", app::msg::RATEUSPOPUP, "RateUsVeil"},
    {"SettingScreen", "rateme", "ParentGateShade"},
};

// A tap on the panel's button; the rating popup has none on the screens (the game raises it by
// its message).
void open(GameHarness& game, const char* opener) {
    if (std::string_view(opener) == app::msg::RATEUSPOPUP)
        platform::Bus::send(nullptr, app::msg::RATEUSPOPUP, 0);
    else
        game.clickWorld(game.find(opener)->position());
}

// The grown-ups' screen shows its settings panel once its gear is tapped.
void openSettings(GameHarness& game) {
    if (game.engine.currentSceneName() != "SettingScreen") return;
    game.clickWorld(game.find("settingOpen")->position());
    game.step(2);
}

std::string hitAt(float x, float y) {
    auto* o = Input::hitTest(Vec2{x, y});
    return o ? o->name() : "(nothing)";
}

TEST(Panels, AnOpenPanelsVeilCoversEveryWindowShape) {
    for (const Panel& p : kPanels) {
        for (const Size& s : kWindows) {
            SCOPED_TRACE(std::string(p.opener) + " at " + std::to_string(s.w) + "x" +
                         std::to_string(s.h));
            GameHarness game(-1, p.scene);
            game.runtime.resize(s.w, s.h);
            game.advance(2);
            openSettings(game);
            open(game, p.opener);
            game.step(3);
            const float w = static_cast<float>(Screen::width()),
                        h = static_cast<float>(Screen::height());
            for (Vec2 at : {Vec2{1, 1}, Vec2{w - 2, 1}, Vec2{1, h - 2}, Vec2{w - 2, h - 2},
                            Vec2{w / 2, 1}, Vec2{w / 2, h - 2}})
                EXPECT_EQ(hitAt(at.x, at.y), p.veil) << at.x << "," << at.y;
        }
    }
}

// A wrong year shakes the gate's panel, veil and all: through the whole shake the veil still
// covers the window, so a tap beside the card never reaches the screen's home button.
TEST(Panels, TheGatesVeilCoversTheWindowWhileItShakes) {
    GameHarness game(-1, "SettingScreen");
    game.advance(1);
    openSettings(game);
    game.clickWorld(game.find("rateme")->position());
    game.step(2);
    auto* field = game.find("ParentGateYear")->get<platform::InputField>();
    field->setText("2020");
    game.clickWorld(game.find("ParentGateOk")->position());
    game.step(2);
    ASSERT_TRUE(game.saw("msg OnShakeParent"));
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    for (int frame = 0; frame < 12; ++frame) {
        game.step();
        for (Vec2 at : {Vec2{1, 1}, Vec2{w - 2, 1}, Vec2{1, h - 2}, Vec2{w - 2, h - 2}})
            EXPECT_EQ(hitAt(at.x, at.y), "ParentGateShade") << "frame " << frame;
    }
}

// The ad banner is drawn above the screens: a panel that covers the screen keeps it away while
// it is open, and it comes back, unchanged, when the panel closes.
// No banner before the first finished question, nor in the run's first ads.bannerDelaySeconds
// (120) of game time, whichever comes later.
TEST(Panels, NoBannerUntilTheFirstQuestionIsOverAndTheFirstMinutesHavePassed) {
    GameHarness game(-1, "MainMenuScene");
    game.advance(2);
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    auto bannerUp = [&] { return hitAt(w / 2, h - 2).rfind("AdBanner", 0) == 0; };
    EXPECT_FALSE(bannerUp());
    platform::Bus::send(nullptr, app::msg::QUESTIONOVER, 1.0f);
    game.step(2);
    EXPECT_FALSE(bannerUp()) << "a question is over, but the run is young";
    game.advance(117 - game.engine.time());
    EXPECT_FALSE(bannerUp());
    game.advance(4);
    EXPECT_TRUE(bannerUp());
}

// The other order: the minutes pass first, then the first question ends.
TEST(Panels, AfterTheFirstMinutesTheBannerWaitsForTheFirstQuestion) {
    GameHarness game(-1, "MainMenuScene");
    game.advance(125);
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    EXPECT_EQ(hitAt(w / 2, h - 2).rfind("AdBanner", 0), std::string::npos);
    platform::Bus::send(nullptr, app::msg::QUESTIONOVER, 1.0f);
    game.step(3);
    EXPECT_EQ(hitAt(w / 2, h - 2).rfind("AdBanner", 0), 0u);
}

TEST(Panels, TheBannerStaysAwayWhileAPanelCoversTheScreen) {
    GameHarness game(-1, "MainMenuScene");
    ads::AdManager::instance()->firstQuestionFinished();  // as on coming back from a game
    game.advance(121);                                    // past the run's first minutes
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const std::string banner = hitAt(w / 2, h - 2);
    ASSERT_EQ(banner.rfind("AdBanner", 0), 0u) << "the menu shows a banner: " << banner;
    game.clickWorld(game.find("StickerBookButton")->position());
    game.step(3);
    EXPECT_EQ(hitAt(w / 2, h - 2), "StickerBookVeil");
    game.clickWorld(game.find("StickerBookClose")->position());
    game.step(3);
    EXPECT_EQ(hitAt(w / 2, h - 2), banner);
}

// Each case opens a panel and then taps where a button of the screen lies under the panel.
TEST(Panels, ATapOnAPanelNeverPressesTheButtonUnderIt) {
    const struct {
        const char* open[2];  // tapped in turn, with time for slides between
        const char* under;    // the screen's own button, covered by the open panel
    } cases[] = {
        {{app::msg::RATEUSPOPUP, nullptr}, "likeus"},
        // (The drop-down itself lies over no control: settings_test checks that.)
        {{"DropDownOpen", "DropDownCredits"}, "rateme"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.under);
        GameHarness game(-1, "SettingScreen");
        game.advance(1);
        openSettings(game);
        for (const char* name : c.open) {
            if (!name) continue;
            open(game, name);
            game.advance(1.5);
        }
        game.clearLog();
        game.clickWorld(game.find(c.under)->position());
        game.advance(0.5);
        EXPECT_FALSE(game.saw("press " + std::string(c.under)));
        EXPECT_FALSE(game.saw("PARENTGATE string"));
        EXPECT_EQ(game.engine.currentSceneName(), "SettingScreen");
    }
}

}  // namespace
