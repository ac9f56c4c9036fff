// The property that proves the gate: hands that tap and drag at random across every scene for a
// long run of game time, and use the number pad and the keyboard only to type wrong years, never
// make the game open an address, nor reach the page of settings for grown-ups.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "platform/media/button.h"
#include "platform/media/camera.h"
#include "platform/media/input.h"
#include "platform/services/url.h"
#include "platform/services/year_check.h"
#include "support/game_harness.h"
#include "ui/parent_lock.h"

namespace {

using platform::Camera;
using platform::Input;
using platform::SceneObject;
using platform::Vec2;

// Game time in all, and how long the hands stay on a scene before the next one is loaded (they
// wander off by themselves often enough, through home, play and back).
constexpr double kGameSeconds = 900;
constexpr double kSecondsPerVisit = 15;
const char* const kScenes[] = {"MainMenuScene", "LevelScreenScene", "SettingScreen",
                               "GameScene",     "StickerScene",     "LevelScreen"};

bool onNumberPad(const SceneObject* o) {
    for (; o; o = o->parent())
        if (o->name().ends_with(" Keypad")) return true;
    return false;
}

class RandomHands {
  public:
    RandomHands(GameHarness& game, unsigned seed) : game_(game), rng_(seed) {}

    void act() {
        ui::ParentLock* gate = game_.engine.findComponent<ui::ParentLock>();
        if (gate && gate->asking()) {
            ++gateAsked_;
            if (chance(0.6)) return typeWrongYear(*gate);
        }
        // Children go for what looks pressable as much as for anywhere at all.
        const Vec2 from = chance(0.5) ? somethingPressable() : randomPoint();
        if (onNumberPad(Input::hitTest(from))) return;  // the pad only for wrong years
        if (chance(0.75)) {
            tapAt(from);
        } else {
            const Vec2 to = randomPoint();
            Input::injectPointerDown(from);
            game_.step();
            const int moves = std::uniform_int_distribution<int>(1, 8)(rng_);
            for (int i = 1; i <= moves; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(moves);
                Input::injectPointerMove(from + (to - from) * t);
                game_.step();
            }
            // A release on a key would press it.
            Input::injectPointerUp(onNumberPad(Input::hitTest(to)) ? from : to);
            game_.step();
        }
    }

    int gateAsked() const { return gateAsked_; }

  private:
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    Vec2 randomPoint() {
        const Vec2 lo = Camera::main().viewMin(), hi = Camera::main().viewMax();
        std::uniform_real_distribution<float> x(lo.x, hi.x), y(lo.y, hi.y);
        return Camera::main().worldToScreen({x(rng_), y(rng_), 0});
    }

    // The middle of a shown button (the number pad's keys excepted), or anywhere.
    Vec2 somethingPressable() {
        std::vector<SceneObject*> buttons;
        for (SceneObject* o : game_.engine.objects()) {
            auto* b = o->get<platform::Button>();
            if (b && b->isEnabled() && b->interactable && o->activeInHierarchy() && !onNumberPad(o))
                buttons.push_back(o);
        }
        if (buttons.empty()) return randomPoint();
        SceneObject* o =
            buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng_)];
        return Camera::main().worldToScreen(o->position());
    }

    void tapAt(Vec2 px) {
        Input::injectPointerDown(px);
        game_.step();
        Input::injectPointerUp(px);
        game_.step();
    }

    bool tapNamed(const std::string& name) {
        SceneObject* o = game_.find(name);
        if (!o) return false;
        tapAt(Camera::main().worldToScreen(o->position()));
        return true;
    }

    std::string wrongYear(const ui::ParentLock& gate) {
        const std::vector<std::string> fixed = {"2020", "198", "19845", "1899",
                                                "0000", "",    "9",     "123456"};
        std::string year =
            chance(0.5) ? std::to_string(std::uniform_int_distribution<int>(
                              gate.validYear + 1, gate.validYear + 25)(rng_))
                        : fixed[std::uniform_int_distribution<size_t>(0, fixed.size() - 1)(rng_)];
        EXPECT_NE(platform::checkYear(year, gate.oldestYear, gate.validYear),
                  platform::YearAnswer::Accepted)
            << year;
        return year;
    }

    void typeWrongYear(ui::ParentLock& gate) {
        const std::string year = wrongYear(gate);
        if (chance(0.5) && gate.textInput->isFocused()) {
            gate.textInput->setText("");
            Input::injectText(year);
            Input::injectKey(platform::Key::Enter);
            game_.step(2);
            return;
        }
        if (!tapNamed("KeyDelete")) tapNamed("ParentGateYear");  // the pad opens with the field
        for (int i = 0; i < 6; ++i) tapNamed("KeyDelete");
        for (char digit : year) tapNamed(std::string("Key") + digit);
        if (chance(0.5))
            tapNamed("KeyOk");
        else
            tapNamed("ParentGateOk");
    }

    GameHarness& game_;
    std::mt19937 rng_;
    int gateAsked_ = 0;
};

class GateSafety : public ::testing::TestWithParam<unsigned> {};

TEST_P(GateSafety, RandomHandsWithWrongYearsNeverOpenAnAddress) {
    GameHarness game(0, "MainMenuScene");
    RandomHands hands(game, GetParam());
    std::set<std::string> visited;
    for (int visit = 0; game.engine.time() < kGameSeconds; ++visit) {
        game.engine.loadScene(kScenes[visit % std::size(kScenes)]);
        const double until = game.engine.time() + kSecondsPerVisit;
        while (game.engine.time() < until) {
            visited.insert(game.engine.currentSceneName());
            hands.act();
            game.step(3);
        }
    }
    EXPECT_TRUE(platform::Url::opened().empty()) << platform::Url::opened().size() << " opened";
    for (auto& l : game.log.lines()) EXPECT_NE(l.rfind("open ", 0), 0u) << l;
    EXPECT_EQ(visited.count("GrownUpSettings"), 0u) << "the grown-ups' page is behind the gate";
    EXPECT_FALSE(game.saw("gate pass"));
    // The hands really met the guarded controls.
    EXPECT_GE(visited.size(), 6u);
    EXPECT_GT(game.count("msg PARENTGATE string"), 3);
    EXPECT_GT(hands.gateAsked(), 3);
    EXPECT_GT(game.count("msg OnShakeParent"), 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GateSafety, ::testing::Values(20261224u, 7u, 4242u));

}  // namespace
