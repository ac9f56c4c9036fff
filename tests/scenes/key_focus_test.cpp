// Play by keys on every screen: the order the focus ring takes, every control a finger can
// press reached by Tab, Escape one step back, a drag and an answer chosen by keys, and switch
// scanning's timing.
#include "platform/media/key_focus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/question_activity.h"
#include "games/addition/addition.h"
#include "games/matching/matching.h"
#include "key_screens.h"
#include "platform/core/bus.h"
#include "platform/media/button.h"
#include "platform/media/drag_source.h"
#include "platform/media/input.h"
#include "platform/media/input_field.h"
#include "platform/media/screen.h"
#include "support/game_harness.h"

namespace {

using namespace key_screens;
using platform::Input;
using platform::Key;
using platform::KeyFocus;
using platform::SceneObject;
using platform::Vec2;

// Holds each screen's list of controls against the order written in kScreens, then walks the ring
// through that list to show that Tab really follows it.
TEST(KeyFocus, EveryScreenHasItsOrder) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(label(s));
        GameHarness game(s.activity, s.scene);
        openScreen(game, s);
        // "Name*" stands for one or more controls whose names start so (as many parrots as
        // the question has).
        std::string shownOrder = joined(names(focus().controls()));
        // Folds all names with the stem into one entry. For "Parrot*", the first parrot writes
        // "Parrot*" and later ones are dropped, so three parrots and a speaker read "Parrot*
        // SpeakerButton". With no parrot at all the entry is missing and the comparison fails.
        if (auto star = std::string(s.order).find('*'); star != std::string::npos) {
            const std::string stem = std::string(s.order).substr(0, star);
            std::string collapsed;
            for (auto& n : names(focus().controls()))
                if (n.rfind(stem, 0) != 0 || collapsed.find(stem + "*") == std::string::npos)
                    collapsed +=
                        (collapsed.empty() ? "" : " ") + (n.rfind(stem, 0) == 0 ? stem + "*" : n);
            shownOrder = collapsed;
        }
        // "..." at the end: only the start is this screen's.
        if (std::string(s.order).ends_with(" ..."))
            shownOrder = shownOrder.substr(0, std::string(s.order).size() - 4) + " ...";
        // For an order ending in " ..." only the text before it counts: "BackButton ..." has 14
        // characters, so the real order is cut to its first 10 and given the same ending.
        EXPECT_EQ(shownOrder, s.order);
        // The first key shows the ring on the first control; Tab walks the order round.
        press(game, Key::Tab);
        ASSERT_NE(focus().focused(), nullptr);
        EXPECT_EQ(focus().focused()->name(), focus().controls().front()->name());
        const auto order = focus().controls();
        // The ring already stands on order[0], so counting starts at 1. The last round has i equal
        // to the size, and the remainder brings it back to 0, which checks the wrap from last to
        // first.
        for (std::size_t i = 1; i <= order.size(); ++i) {
            press(game, Key::Tab);
            EXPECT_EQ(focus().focused(), order[i % order.size()]);
        }
        press(game, Key::BackTab);
        // The full round ended on the first control, so one step back must wrap to the last.
        EXPECT_EQ(focus().focused(), order.back());
    }
}

// The same property as the pointer's: whatever a finger can press anywhere on the screen (not
// just at a control's centre), Tab reaches.
TEST(KeyFocus, NoScreenLeavesAControlAFingerCanPressOutOfReachOfTheKeys) {
    const Vec2 windows[] = {{1024, 768}, {1280, 720}, {600, 1024}};
    for (const Screen& s : kScreens)
        for (Vec2 w : windows) {
            SCOPED_TRACE(label(s) + " at " + std::to_string(int(w.x)));
            GameHarness game(s.activity, s.scene);
            game.runtime.resize(int(w.x), int(w.y));
            openScreen(game, s);
            std::set<std::string> pressable;
            // Samples the window every 12 pixels instead of asking for known controls, so a
            // control that nobody listed is still found. Anything rectangular and at least 12
            // pixels each way is hit, unless something covers it.
            for (float y = 4; y < w.y; y += 12)
                for (float x = 4; x < w.x; x += 12) {
                    SceneObject* o = Input::hitTest({x, y});
                    if (!o) continue;
                    auto* b = o->get<platform::Button>();
                    auto* f = o->get<platform::InputField>();
                    bool drag = false;
                    // The cast accepts any component derived from DragSource, so each activity's
                    // own kind of draggable piece counts.
                    for (auto& c : o->components())
                        drag |= dynamic_cast<platform::DragSource*>(c.get()) != nullptr;
                    if ((b && b->isEnabled() && b->interactable) ||
                        (f && f->isEnabled() && f->interactable) || drag)
                        pressable.insert(o->name());
                }
            std::set<std::string> reached;
            press(game, Key::Tab);
            // Enough presses to go round more than once: the longest order spelled out in kScreens
            // has 15 controls. A screen with more than 40 would need a higher limit.
            for (int i = 0; i < 40; ++i) {
                if (focus().focused()) reached.insert(focus().focused()->name());
                press(game, Key::Tab);
            }
            // Checked one way only: keys may reach more than the samples found, but not less.
            // Controls are compared by name, so two with the same name count as one.
            for (const auto& name : pressable) EXPECT_TRUE(reached.count(name)) << name;
            // With nothing pressable the loop above would pass without checking anything.
            EXPECT_FALSE(pressable.empty());
        }
}

// One Escape must press exactly the control named in the screen's back field, or nothing where
// that is empty. openScreen clears the log last, so the presses that opened a panel are not
// counted.
TEST(KeyFocus, EscapeGoesBackOneStepOnEveryScreen) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(label(s));
        GameHarness game(s.activity, s.scene);
        openScreen(game, s);
        const std::string scene = game.engine.currentSceneName();
        press(game, Key::Escape);
        game.step(2);
        // A screen with nothing to go back to must ignore the key: no press, no change of scene
        // and no request to quit.
        if (!*s.back) {
            EXPECT_EQ(game.count("press "), 0);
            EXPECT_EQ(game.engine.currentSceneName(), scene);
            EXPECT_FALSE(game.engine.quitRequested());
            continue;
        }
        // Exactly one press, so that Escape on a panel closes the panel without also leaving the
        // screen under it.
        EXPECT_EQ(game.count("press "), 1);
        EXPECT_TRUE(game.saw(std::string("press ") + s.back));
        if (std::string(s.scene) == "GameScene") {
            EXPECT_TRUE(game.saw("msg OnSceneOver"));
        }
    }
}

// Opens the parent gate by touch, because its number pad gives every direction a neighbour to move
// to.
TEST(KeyFocus, ArrowsGoToTheNearestControlThatWay) {
    GameHarness game(-1, "SettingScreen");
    game.advance(6);
    game.clickWorld(game.find("settingOpen")->position());
    game.advance(2);
    ASSERT_NE(game.find("rateme"), nullptr);
    game.clickWorld(game.find("rateme")->position());
    game.advance(2);
    press(game, Key::Tab);  // shows the ring on the first control
    auto go = [&](Key k) {
        press(game, k);
        return focus().focused() ? focus().focused()->name() : std::string("(none)");
    };
    // The number pad is a grid: the arrows move in it as the eye does.
    while (focus().focused()->name() != "Key5") press(game, Key::Tab);
    // From 5 the path goes up to 2, right to 3, down to 6 and 9, then left to 8, so each direction
    // is tried and Down twice in a row.
    EXPECT_EQ(go(Key::Up), "Key2");
    EXPECT_EQ(go(Key::Right), "Key3");
    EXPECT_EQ(go(Key::Down), "Key6");
    EXPECT_EQ(go(Key::Down), "Key9");
    EXPECT_EQ(go(Key::Left), "Key8");
}

TEST(KeyFocus, TheGatesNumberPadTakesAYearByKeys) {
    GameHarness game(-1, "SettingScreen");
    game.advance(6);
    game.clickWorld(game.find("settingOpen")->position());
    game.advance(2);
    ASSERT_NE(game.find("rateme"), nullptr);
    game.clickWorld(game.find("rateme")->position());
    game.advance(2);
    // Drops what the opening taps logged, so the pass looked for below comes from the keys.
    game.clearLog();
    press(game, Key::Tab);
    // Tab only goes forward, so reaching 8 after 9 means going nearly all the way round. The
    // search ends because the order wraps and holds every digit.
    for (char digit : std::string("1980")) {
        while (focus().focused()->name() != std::string("Key") + digit) press(game, Key::Tab);
        press(game, Key::Enter);
    }
    while (focus().focused()->name() != "KeyOk") press(game, Key::Tab);
    // The digits were chosen with Enter and the OK key is chosen with Space, so both keys are
    // shown to press the focused control.
    press(game, Key::Space);
    game.step(3);
    // On failure the joined log lines are printed, to show how far the entry came.
    EXPECT_TRUE(game.saw("gate pass")) << joined(game.lines(""));
}

TEST(KeyFocus, ANumberKeyChoosesTheCardShowingIt) {
    GameHarness game(app::kAddition, "GameScene");
    game.advance(6);
    auto* a = game.find("GameManager")->get<games::Addition>();
    ASSERT_NE(a, nullptr);
    const int right = a->choicesNum[a->answerPosition()];
    // One key gives one digit, so an answer of 10 or more could not be typed and the test stops
    // here.
    ASSERT_LT(right, 10);
    game.clearLog();
    press(game, Key::Digit, right);
    game.step(2);
    // The number must press the card at the answer's place, not just get the answer accepted.
    EXPECT_TRUE(game.saw("press Choice" + std::to_string(a->answerPosition())));
    EXPECT_TRUE(game.saw("msg CORRECTANSWER"));
}

TEST(KeyFocus, RSaysTheQuestionAgain) {
    GameHarness game(app::kSizes, "GameScene");
    game.advance(8);
    // The question has already been spoken once on opening. Without clearing the log that first
    // prompt would satisfy the last check.
    game.clearLog();
    press(game, Key::Replay);
    game.step(2);
    // Which of the two controls repeats the question is left open. The audio line below is what
    // must follow.
    EXPECT_TRUE(game.saw("press SpeakerButton") || game.saw("press Character"));
    EXPECT_TRUE(game.saw("audio play QuestionAudio"));
}

// A drag activity by keys: the piece is carried over the target and dropped there, or put
// back with Escape and nothing judged.
TEST(KeyFocus, ADragByKeysPicksUpCarriesDropsAndPutsBack) {
    GameHarness game(app::kMatching, "GameScene");
    game.advance(6);
    auto& m = *game.find("GameManager")->get<games::Matching>();
    const int right = games::Matching::positionOfAnswer;
    SceneObject& piece = *m.choicesObjects[right];
    // The next place round the four, always different from the right one: with the answer at 3
    // this is 0.
    SceneObject& wrong = *m.choicesObjects[(right + 1) % 4];
    // Copied before the piece is lifted, to compare with where Escape puts it.
    const platform::Vec3 wrongHome = wrong.position();
    game.clearLog();

    press(game, Key::Tab);
    while (focus().focused() != &wrong) press(game, Key::Tab);
    press(game, Key::Space);
    EXPECT_TRUE(focus().carrying());
    // Picking up is enough to bring the piece over the target, with no moving key pressed yet.
    EXPECT_LT(platform::Vec3::distanceXY(wrong.position(), m.dropTarget()->position()), 0.01f);
    press(game, Key::Escape);
    EXPECT_FALSE(focus().carrying());
    EXPECT_LT(platform::Vec3::distanceXY(wrong.position(), wrongHome), 0.01f);
    EXPECT_EQ(game.count("msg WRONGANSWER"), 0);
    EXPECT_EQ(game.count("press HomeButton"), 0) << "Escape put the piece back, no more";

    while (focus().focused() != &piece) press(game, Key::Tab);
    // The first Enter only lifts the piece. It takes the second one, further down, to drop it and
    // have it judged.
    press(game, Key::Enter);
    EXPECT_TRUE(game.saw("focus " + piece.name() + " carried"));
    // The moving keys take it between where it was and the shadow.
    press(game, Key::Right);
    // Lifting had already put the piece over the target, so the first Right takes it away from
    // there and the second brings it back.
    EXPECT_GT(platform::Vec3::distanceXY(piece.position(), m.dropTarget()->position()), 1.0f);
    press(game, Key::Right);
    EXPECT_LT(platform::Vec3::distanceXY(piece.position(), m.dropTarget()->position()), 0.01f);
    press(game, Key::Enter);
    game.step(2);
    EXPECT_FALSE(focus().carrying());
    EXPECT_TRUE(game.saw("msg CORRECTANSWER"));
}

TEST(KeyFocus, ATouchHidesTheRingUntilTheNextKey) {
    GameHarness game(-1, "LevelScreenScene");
    game.advance(3);
    // Any focus key can bring the ring up, not just Tab.
    press(game, Key::Right);
    EXPECT_TRUE(focus().ringShown());
    ASSERT_NE(game.find("FocusRing"), nullptr);
    EXPECT_TRUE(game.find("FocusRing")->activeSelf());
    game.clickWorld({0, -3.5f, 0});  // an empty spot
    game.step();
    EXPECT_FALSE(focus().ringShown());
    EXPECT_EQ(game.find("FocusRing"), nullptr) << "hidden objects are not found";
    press(game, Key::Right);
    EXPECT_TRUE(focus().ringShown());
}

// One switch: the ring steps by itself every scanSeconds of game time, and the switch
// chooses; with two, one steps and one chooses, and nothing moves by itself.
TEST(KeyFocus, ScanningStepsOnTimeAndOneKeyChooses) {
    GameHarness game(-1, "LevelScreenScene");
    game.advance(3);
    int ticks = 0;
    // Counts the ring's own steps, to be compared with the time that has passed.
    focus().setScanTick([&] { ++ticks; });
    focus().setScan(platform::ScanMode::OneSwitch, 1.5);
    game.step();
    const auto order = focus().controls();
    // Two timed steps are followed below, so the screen needs at least three controls.
    ASSERT_GE(order.size(), 3u);
    SceneObject* first = focus().focused();
    ASSERT_EQ(first, order.front());
    game.advance(1.4);
    EXPECT_EQ(focus().focused(), order[0]) << "not before its time";
    // 1.4 + 0.2 = 1.6 seconds is just past the first step at 1.5, and the next 1.5 make 3.1, just
    // past the second at 3.0. The small margins keep the checks off the exact moment of a step.
    game.advance(0.2);
    EXPECT_EQ(focus().focused(), order[1]);
    game.advance(1.5);
    EXPECT_EQ(focus().focused(), order[2]);
    // Two steps, two ticks: putting the ring on the first control makes none.
    EXPECT_EQ(ticks, 2);
    const std::string third = order[2]->name();  // the press leaves the screen
    game.clearLog();
    press(game, Key::Space);
    game.step(2);
    EXPECT_TRUE(game.saw("press " + third));
}

// Time alone must not move the ring in this mode. Ten seconds pass with it in place, and then a
// single Tab moves it.
TEST(KeyFocus, WithTwoSwitchesOneStepsAndTheOtherChooses) {
    GameHarness two(-1, "LevelScreenScene");
    two.advance(3);
    focus().setScan(platform::ScanMode::TwoSwitch);
    two.step();
    SceneObject* at = focus().focused();
    two.advance(10);
    EXPECT_EQ(focus().focused(), at);
    press(two, Key::Tab);
    EXPECT_NE(focus().focused(), at);
    press(two, Key::Left);  // only the stepping switch moves, forwards
    two.clearLog();
    press(two, Key::Enter);
    two.step(2);
    // Any control will do: what matters is that Enter chooses where the ring stands, not which
    // control that is.
    EXPECT_TRUE(two.saw("press "));
}

TEST(KeyFocus, F11TogglesFullScreen) {
    GameHarness game(-1, "MainMenuScene");
    EXPECT_FALSE(platform::Screen::fullScreen());
    press(game, Key::FullScreen);
    EXPECT_TRUE(platform::Screen::fullScreen());
    // The second press checks the way back and also leaves the mode off, as the test found it.
    press(game, Key::FullScreen);
    EXPECT_FALSE(platform::Screen::fullScreen());
}

}  // namespace
