// The daily play time on the game clock: the bot plays with a limit of ten minutes; a minute
// before the end the parrot says there is time for one more question, the question being asked
// finishes, the goodbye is spoken and the calm screen stays until a grown-up passes the gate or
// the day ends. Only game time counts: a paused clock, the grown-ups' screens and a calendar
// moved backwards add nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/play_time.h"
#include "autoplay/auto_player.h"
#include "platform/core/calendar.h"
#include "platform/core/random.h"
#include "platform/services/save_store.h"
#include "platform/services/translation.h"
#include "progress/progress_recorder.h"
#include "support/game_harness.h"
#include "ui/parent_lock.h"

namespace {

// The calendar the test moves: 2026-12-25 at 18:00 local time (UTC+01:00) to start with.
platform::CalendarTime gNow{1798218000000LL, 3600};
platform::CalendarTime testNow() {
    return gNow;
}

// The questions are drawn from the tick clock; on the game time, as in a seeded run, they are
// the same at every run, so the play that meets the limit is too.
const platform::Engine* gGame = nullptr;
std::int64_t gameTicks() {
    constexpr std::int64_t kStart = 638712864000000000LL;  // 1 January 2025, in 100 ns ticks
    return kStart + static_cast<std::int64_t>(gGame->time() * 1e7);
}

class PlayTimeLimit : public ::testing::Test {
  protected:
    void SetUp() override {
        gNow = {1798218000000LL, 3600};
        platform::Calendar::setSource(testNow);
        gGame = &game.engine;
        platform::Clock::setSource(gameTicks);
        recorder = std::make_unique<progress::ProgressRecorder>(
            game.engine, progress::ProgressRecorder::Options{game.dataDir, false});
        game.engine.addSystem(recorder.get());
        app::PlayTime::setMinutes(10);
    }
    void TearDown() override {
        if (bot) game.engine.removeSystem(bot.get());
        game.engine.removeSystem(recorder.get());
        recorder.reset();
        platform::Calendar::setSource(nullptr);
        platform::Clock::setSource(nullptr);
    }
    void play() {
        bot = std::make_unique<autoplay::AutoPlayer>(game.engine,
                                                     autoplay::AutoPlayer::Options{0, 5});
        game.engine.addSystem(bot.get());
    }
    // Game seconds until `done` holds (false if it never does within `limit` seconds).
    bool runUntil(const std::function<bool()>& done, double limit) {
        const double until = game.engine.time() + limit;
        while (game.engine.time() < until) {
            if (done()) return true;
            game.step(3);
        }
        return done();
    }
    std::string scene() const { return game.engine.currentSceneName(); }
    app::PlayTime& playTime() { return *app::PlayTime::instance(); }

    GameHarness game{-1, "MainMenuScene"};
    std::unique_ptr<progress::ProgressRecorder> recorder;
    std::unique_ptr<autoplay::AutoPlayer> bot;
};

TEST_F(PlayTimeLimit, WarnsThenFinishesTheQuestionThenRestsUntilAGrownUpGivesMore) {
    play();
    ASSERT_TRUE(runUntil([&] { return game.saw("play time: one more question"); }, 700));
    const double warnedAt = playTime().usedSeconds();
    EXPECT_GE(warnedAt, 540);
    EXPECT_LT(warnedAt, 600);
    EXPECT_EQ(game.count("audio play PlayTime audio/playtime/one-more-question"), 1);
    EXPECT_EQ(scene(), "GameScene");

    ASSERT_TRUE(runUntil([&] { return scene() == "TimeUpScene"; }, 200));
    EXPECT_GE(playTime().usedSeconds(), 600);
    game.step(2);
    EXPECT_EQ(game.count("audio play PlayTime audio/playtime/see-you-tomorrow"), 1);
    // The goodbye came after a finished question: the last answer before it was right.
    const auto lines = game.log.lines();
    int goodbye = -1, lastAnswer = -1, lastOver = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (lines[i].find("play time: used up") != std::string::npos && goodbye < 0) goodbye = i;
        if (goodbye < 0 && lines[i].rfind("msg QUESTIONOVER", 0) == 0) lastOver = i;
        if (goodbye < 0 && lines[i].rfind("question ", 0) == 0) lastAnswer = i;
    }
    ASSERT_GT(goodbye, 0);
    EXPECT_GT(lastOver, lastAnswer);

    // It stays: the bot taps on, the time on this screen is not play.
    const double rested = playTime().usedSeconds();
    game.advance(30 * 60);
    EXPECT_EQ(scene(), "TimeUpScene");
    EXPECT_DOUBLE_EQ(playTime().usedSeconds(), rested);
    game.engine.removeSystem(bot.get());
    bot.reset();

    // A grown-up passes the gate and gives ten more minutes: play goes on, and ends again.
    game.clickWorld(game.find("GrownUpsButton")->position());
    auto* gate = game.component<ui::ParentLock>("ParentGate");
    ASSERT_TRUE(gate && gate->asking());
    gate->textInput->setText("1980");
    gate->checkYearBirth();
    game.step(2);
    ASSERT_TRUE(game.find("PlayTimeChoices")->activeInHierarchy());
    game.clickWorld(game.find("MoreTime")->position());
    game.step(3);
    EXPECT_EQ(scene(), "MainMenuScene");
    ASSERT_TRUE(playTime().limitSeconds());
    EXPECT_NEAR(*playTime().limitSeconds() - playTime().usedSeconds(), 600, 61);
    play();
    ASSERT_TRUE(runUntil([&] { return scene() == "TimeUpScene"; }, 800));
}

TEST_F(PlayTimeLimit, TheNextDayEndsTheRest) {
    play();
    ASSERT_TRUE(runUntil([&] { return scene() == "TimeUpScene"; }, 900));
    game.step(30);
    EXPECT_EQ(scene(), "TimeUpScene");
    gNow.unixMs += 6 * 3600 * 1000;  // 00:00 the next day, local time
    game.step(3);
    EXPECT_EQ(scene(), "MainMenuScene");
    EXPECT_LT(playTime().usedSeconds(), 5);
}

TEST_F(PlayTimeLimit, OnlyTheRunningGameClockCounts) {
    const double before = playTime().usedSeconds();
    // Frames with no game time pass (a paused game).
    for (int i = 0; i < 100; ++i) game.engine.frame(0);
    EXPECT_DOUBLE_EQ(playTime().usedSeconds(), before);
    // The calendar moved backwards by a day: yesterday's count grows, never below zero.
    gNow.unixMs -= 86400000;
    game.advance(60);
    EXPECT_GE(playTime().usedSeconds(), 59);
    gNow.unixMs += 86400000;
    EXPECT_GE(playTime().usedSeconds(), 0);
    // The grown-ups' screens are not play.
    game.engine.loadScene("GrownUpSettings");
    const double atSettings = playTime().usedSeconds();
    game.advance(120);
    EXPECT_DOUBLE_EQ(playTime().usedSeconds(), atSettings);
}

TEST_F(PlayTimeLimit, OffByDefaultAndNoLimitTodayLiftsIt) {
    app::PlayTime::setMinutes(0);
    EXPECT_FALSE(playTime().limitSeconds());
    app::PlayTime::setMinutes(7);  // not a choice: off
    EXPECT_EQ(app::PlayTime::minutes(), 0);
    app::PlayTime::setMinutes(15);
    ASSERT_TRUE(playTime().limitSeconds());
    EXPECT_DOUBLE_EQ(*playTime().limitSeconds(), 900);
    playTime().endLimitForToday();
    EXPECT_FALSE(playTime().limitSeconds());
    gNow.unixMs += 86400000;
    EXPECT_TRUE(playTime().limitSeconds());
}

// A grown-up may change the language after the game started: the warning and the goodbye come
// from the voice of the language chosen when they are said.
class PlayTimeVoice : public PlayTimeLimit, public ::testing::WithParamInterface<std::string> {
  protected:
    void TearDown() override {
        platform::Translation::use("en");
        PlayTimeLimit::TearDown();
    }
};

TEST_P(PlayTimeVoice, TheWarningAndTheGoodbyeAreSpokenInTheLanguageChosenSinceTheStart) {
    game.step(2);  // the game has started, in English
    ASSERT_EQ(platform::Translation::use(GetParam()), GetParam());
    play();
    ASSERT_TRUE(runUntil([&] { return scene() == "TimeUpScene"; }, 800));
    game.step(2);
    const std::string voice = "audio play PlayTime audio/" + GetParam() + "/playtime/";
    EXPECT_EQ(game.count(voice + "one-more-question"), 1);
    EXPECT_EQ(game.count(voice + "see-you-tomorrow"), 1);
    EXPECT_EQ(game.count("audio play PlayTime audio/playtime/"), 0) << "none in English";
}

std::vector<std::string> translatedLanguages() {
    std::vector<std::string> out;
    for (auto& l : platform::Translation::languages())
        if (l.code != "en") out.push_back(l.code);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Languages, PlayTimeVoice, ::testing::ValuesIn(translatedLanguages()),
                         [](const auto& info) { return info.param; });

}  // namespace
