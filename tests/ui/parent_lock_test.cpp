// The parent gate in the real grown-ups' screen: requests, the year question, the answers it
// sends, the shake, and the controls a parent uses (keyboard, number pad, OK, close).
#include <gtest/gtest.h>

#include "app/messages.h"
#include "platform/core/bus.h"
#include "platform/media/camera.h"
#include "platform/media/input.h"
#include "platform/services/settings.h"
#include "support/game_harness.h"
#include "ui/parent_lock.h"

namespace {

using platform::Bus;
using platform::Message;
using platform::MessageHandler;

// Records every gate answer and shake sent while it lives.
struct Answers {
    std::vector<std::string> heard;
    Answers() {
        for (const char* name : {app::msg::PARENTGATERETURN, app::msg::OnGoToLink})
            Bus::addListener(name, MessageHandler::owned(this, [this](const Message& m) {
                                 heard.push_back(m.name + " " + platform::describe(m.data));
                             }));
    }
    ~Answers() {
        for (const char* name : {app::msg::PARENTGATERETURN, app::msg::OnGoToLink})
            Bus::removeListener(name, MessageHandler::owned(this, nullptr));
    }
};

class ParentGate : public ::testing::Test {
  protected:
    GameHarness game{-1, "SettingScreen"};
    ui::ParentLock* gate = nullptr;
    Answers answers;

    void SetUp() override {
        game.step(2);
        gate = game.component<ui::ParentLock>("ParentGate");
        ASSERT_NE(gate, nullptr);
        gate->oldestYear = 1900;
        gate->validYear = 2006;
    }
    void request(const std::string& key) {
        Bus::send(nullptr, app::msg::PARENTGATE, key);
        game.step();
    }
    void answer(const std::string& year) {
        gate->textInput->setText(year);
        gate->checkYearBirth();
        game.step();
    }
    bool panelShown() const { return gate->popUpPanel->activeInHierarchy(); }
    // Lets a shake run out.
    void settle() { game.advance(gate->ShakeTime + 0.2); }
    void tap(const char* name) {
        auto* o = game.find(name);
        ASSERT_NE(o, nullptr) << name;
        game.clickWorld(o->position());
    }
};

TEST_F(ParentGate, StartsHiddenAndAsksOnARequest) {
    EXPECT_FALSE(panelShown());
    gate->textInput->setText("12");
    request("RATING");
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(gate->goingTo, "RATING");
    EXPECT_EQ(gate->textInput->text, "");
    EXPECT_TRUE(gate->textInput->isFocused()) << "the parent can type at once";
}

// The year table: what passes, what shakes with the log line, what shakes without it.
TEST_F(ParentGate, JudgesTheYear) {
    const struct {
        const char* year;
        bool passes;
        bool logsWrong;
    } cases[] = {
        {"1900", true, false},   {"2006", true, false}, {"1984", true, false},
        {"1899", false, true},   {"2007", false, true}, {"2020", false, true},
        {"19845", false, false}, {"198", false, false}, {"19a4", false, false},
        {"", false, false},      {" 198", false, true}, {"+198", false, true},
    };
    gate->lockSeconds = 0;  // a table of wrong years in a row; the lock has its own test
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("year \"") + c.year + "\"");
        answers.heard.clear();
        game.clearLog();
        request("RATING");
        answer(c.year);
        if (c.passes) {
            EXPECT_FALSE(panelShown());
            EXPECT_EQ(answers.heard, std::vector<std::string>{"PARENTGATERETURN string rateme"});
            EXPECT_TRUE(game.saw("opening rating"));
            EXPECT_EQ(gate->textInput->text, "");
        } else {
            EXPECT_TRUE(game.saw("msg OnShakeParent int 0"));
            EXPECT_EQ(game.saw("Year Entered Wrong"), c.logsWrong);
            EXPECT_TRUE(panelShown()) << "still shown while it shakes";
            settle();
            EXPECT_FALSE(panelShown()) << "closed when the shake ends";
            EXPECT_TRUE(answers.heard.empty());
            EXPECT_EQ(gate->textInput->text, c.year) << "the text stays until the next request";
        }
    }
}

// Every key of the table: its log line and its answer; the trace names the key first.
TEST_F(ParentGate, AnswersEachKey) {
    const struct {
        const char* key;
        const char* logLine;
        const char* answer;
    } cases[] = {
        {"LIKEUS", "opening likeus", "PARENTGATERETURN string likeus"},
        {"MOREGAMES", "opening moregames", "PARENTGATERETURN string moregames"},
        {"PRIVACY", "opening privacy", "PARENTGATERETURN string privacy"},
        {"CONTACTUS", "opening contactus", "PARENTGATERETURN string contactus"},
        {"QZSITE", nullptr, "PARENTGATERETURN string qzsite"},
        {"RATING", "opening rating", "PARENTGATERETURN string rateme"},
        {"CROSSPROMO", nullptr, "OnGoToLink int 0"},
        {"rating", nullptr, nullptr},  // keys are case-sensitive
        {"SOMETHING", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        answers.heard.clear();
        game.clearLog();
        request(c.key);
        EXPECT_TRUE(panelShown()) << "every key shows the panel";
        answer("1980");
        EXPECT_FALSE(panelShown());
        EXPECT_EQ(game.count("opening "), c.logLine ? 1 : 0);
        if (c.logLine) {
            EXPECT_TRUE(game.saw(c.logLine));
        }
        if (c.answer) {
            EXPECT_EQ(answers.heard, std::vector<std::string>{c.answer});
            const auto lines = game.log.lines();
            auto at = [&](const std::string& text) {
                for (size_t i = 0; i < lines.size(); ++i)
                    if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
                return -1;
            };
            const int pass = at("gate pass " + std::string(c.key));
            ASSERT_GE(pass, 0);
            EXPECT_LT(pass, at("msg " + std::string(c.answer)));
        } else {
            EXPECT_TRUE(answers.heard.empty());
        }
    }
}

TEST_F(ParentGate, RefusesARequestWhoseDataIsNotText) {
    Bus::send(nullptr, app::msg::PARENTGATE, 7);
    game.step();
    EXPECT_FALSE(panelShown());
    // No data at all is a request for nothing: shown, and a right year sends nothing.
    Bus::send(nullptr, app::msg::PARENTGATE);
    game.step();
    EXPECT_TRUE(panelShown());
    answer("1980");
    EXPECT_TRUE(answers.heard.empty());
}

TEST_F(ParentGate, HideWhileAskingLeavesNothingToAnswer) {
    request("RATING");
    Bus::send(nullptr, app::msg::PARENTGATEHIDE, 0);
    game.step();
    EXPECT_FALSE(panelShown());
    answer("1980");
    EXPECT_TRUE(answers.heard.empty()) << "a hidden gate has no question pending";
    // A new request replaces the key and asks again.
    request("PRIVACY");
    request("LIKEUS");
    EXPECT_TRUE(panelShown());
    answer("1980");
    EXPECT_EQ(answers.heard, std::vector<std::string>{"PARENTGATERETURN string likeus"});
}

TEST_F(ParentGate, WithTheGateOffARequestPassesAtOnce) {
    gate->AndroidParentGate = false;
    Bus::send(nullptr, app::msg::PARENTGATE, std::string("RATING"));
    EXPECT_EQ(answers.heard, std::vector<std::string>{"PARENTGATERETURN string rateme"});
    game.step();
    EXPECT_FALSE(panelShown());
}

TEST_F(ParentGate, TheShakeMovesSidewaysAndEndsInPlace) {
    const platform::Vec3 rest = gate->popUpPanel->position();
    request("RATING");
    answer("2020");
    float furthest = 0;
    for (int i = 0; i < 10; ++i) {
        game.step();
        const platform::Vec3 p = gate->popUpPanel->position();
        EXPECT_FLOAT_EQ(p.y, rest.y);
        furthest = std::max(furthest, std::abs(p.x - rest.x));
    }
    EXPECT_GT(furthest, 0.05f);
    settle();
    EXPECT_EQ(gate->popUpPanel->position(), rest);
}

// A wrong year shakes the whole card, the number pad with it, and only then closes it.
TEST_F(ParentGate, AWrongYearShakesTheWholeCardThenCloses) {
    request("RATING");
    for (const char* key : {"Key2", "Key0", "Key2", "Key0"}) tap(key);
    game.step();
    auto* pad = gate->textInput->keypad();
    ASSERT_NE(pad, nullptr);
    auto* field = &gate->textInput->object();
    const float apart = pad->position().x - field->position().x;
    tap("ParentGateOk");
    game.step();
    ASSERT_TRUE(game.saw("msg OnShakeParent int 0"));
    const float rest = field->position().x;
    float furthest = 0;
    for (int i = 0; i < 10; ++i) {
        game.step();
        EXPECT_TRUE(pad->activeInHierarchy()) << "the pad stays on the card while it shakes";
        EXPECT_NEAR(pad->position().x - field->position().x, apart, 1e-4f) << "and moves with it";
        furthest = std::max(furthest, std::abs(field->position().x - rest));
    }
    EXPECT_GT(furthest, 0.05f);
    settle();
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(pad->activeInHierarchy()) << "closed together";
}

// Three wrong years in a row: the gate refuses for gate.lockSeconds of game time, says so with
// words and a clock, on every screen; then it asks again, and a right year resets the count.
TEST_F(ParentGate, ThreeWrongYearsInARowLockTheGateForAMinute) {
    ASSERT_EQ(gate->lockSeconds, 60);
    auto* clock = gate->lockClock;
    ASSERT_NE(clock, nullptr);

    // Two wrong, one right: the count starts again.
    for (const char* year : {"2020", "1234", "1980", "2019", "2018"}) {
        request("RATING");
        answer(year);
        settle();
    }
    EXPECT_FALSE(ui::ParentLock::locked()) << "a right year in between resets the count";
    request("RATING");
    answer("2017");  // the third in a row
    settle();
    EXPECT_TRUE(ui::ParentLock::locked());
    EXPECT_TRUE(panelShown()) << "the card stays to say when to try again";
    EXPECT_TRUE(gate->lockedView->activeInHierarchy());
    EXPECT_EQ(clock->text, "1:00");
    EXPECT_FALSE(gate->textInput->object().activeInHierarchy()) << "no question to answer";

    // Nothing passes while it waits, not even the right year.
    answers.heard.clear();
    gate->textInput->setText("1980");
    gate->checkYearBirth();
    EXPECT_TRUE(answers.heard.empty());
    game.advance(25);
    EXPECT_EQ(clock->text, "0:35");

    // The lock holds on another screen, and on a new request.
    game.engine.loadScene("MainMenuScene");
    game.step(2);
    game.engine.loadScene("SettingScreen");
    game.step(2);
    gate = game.component<ui::ParentLock>("ParentGate");
    request("PRIVACY");
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(gate->lockedView->activeInHierarchy());
    EXPECT_FALSE(gate->textInput->object().activeInHierarchy());

    // The minute over, the question is back on the card that is up, and a right year passes.
    game.advance(36);
    EXPECT_FALSE(ui::ParentLock::locked());
    EXPECT_TRUE(gate->textInput->object().activeInHierarchy());
    EXPECT_FALSE(gate->lockedView->activeInHierarchy());
    EXPECT_TRUE(gate->textInput->isFocused());
    answer("1980");
    EXPECT_EQ(answers.heard, std::vector<std::string>{"PARENTGATERETURN string privacy"});
}

// A parent's hands: the number pad and OK, the keyboard and Enter, and the close control.
TEST_F(ParentGate, TheNumberPadTheKeyboardAndCloseWork) {
    request("CONTACTUS");
    for (const char* key : {"Key1", "Key9", "Key8", "Key8", "KeyDelete", "Key4"}) tap(key);
    EXPECT_EQ(gate->textInput->text, "1984");
    EXPECT_TRUE(game.saw("press Key1"));
    tap("ParentGateOk");
    EXPECT_TRUE(game.saw("press ParentGateOk"));
    EXPECT_EQ(answers.heard, std::vector<std::string>{"PARENTGATERETURN string contactus"});

    answers.heard.clear();
    request("PRIVACY");
    platform::Input::injectText("1970");
    platform::Input::injectKey(platform::Key::Enter);
    game.step(2);
    EXPECT_EQ(answers.heard, std::vector<std::string>{"PARENTGATERETURN string privacy"});

    answers.heard.clear();
    request("LIKEUS");
    for (const char* key : {"Key1", "Key9", "Key7", "Key0"}) tap(key);
    tap("ParentGateClose");
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(game.saw("audio play ParentGate audio/fx/gate-close"));
    EXPECT_TRUE(answers.heard.empty());
}

TEST_F(ParentGate, TheShadeTakesTheTouchesMeantForTheScreenBehind) {
    request("RATING");
    auto* home = game.find("HomeButton");
    ASSERT_NE(home, nullptr);
    game.clickWorld(home->position());
    game.step(3);
    EXPECT_EQ(game.engine.currentSceneName(), "SettingScreen");
}

TEST(ParentGateSettings, BoundsAndSwitchComeFromTheSettings) {
    GameHarness game(-1, "SettingScreen");
    auto* gate = game.component<ui::ParentLock>("ParentGate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->oldestYear, platform::Settings::getInt("gate.oldestYear"));
    EXPECT_EQ(gate->validYear, platform::Settings::getInt("gate.validYear"));
    EXPECT_TRUE(gate->AndroidParentGate);
    // A child's own year, a sibling's and "2020" are refused; a young parent's year is taken.
    for (int year = 2010; year <= 2026; ++year) EXPECT_GT(year, gate->validYear) << year;
    EXPECT_GE(gate->validYear, 2000);
    EXPECT_LE(gate->oldestYear, 1920);
}

}  // namespace
