/*
 * Checks the question counter of a round: its label, its reset, and the delayed change to the
 * sticker scene. CounterScene registers small scenes and loads the one with the counter, and the
 * tests then call increaseQuestionNumber and advance engine time. The sixth step starts a
 * two-second wait, which ends early if the scene is left. ScoreManager keeps a single instance, so
 * a second counter in the same scene must give way.
 */
#include <gtest/gtest.h>

#include "app/score_manager.h"
#include "platform/core/engine.h"
#include "platform/media/text.h"

using namespace platform;

namespace {

struct CounterScene {
    Engine engine;
    app::ScoreManager* score = nullptr;
    Text* text = nullptr;
    CounterScene() {
        // Runs at each load of the game scene and points score and text at the new objects, so a
        // pointer copied before a reload would be stale.
        engine.registerScene("GameScene", [&](Engine& e) {
            auto& o = e.createObject("Score");
            text = &o.add<Text>("0/5");
            score = &o.add<app::ScoreManager>();
        });
        engine.registerScene("StickerScene", [](Engine& e) { e.createObject("Sticker"); });
        engine.registerScene("LevelScreenScene", [](Engine&) {});
        engine.loadScene("GameScene");
    }
    // Every test starts with ASSERT_TRUE(ready()): without the counter and its label there is
    // nothing to check, and going on would only dereference null.
    bool ready() const { return score && text && app::ScoreManager::Instance() == score; }
};

TEST(ScoreManagerTest, FiveStepsCountUpAndTheSixthLeadsToStickersTwoSecondsLater) {
    CounterScene s;
    ASSERT_TRUE(s.ready());
    const char* expected[] = {"1/5", "2/5", "3/5", "4/5", "5/5"};
    for (const char* text : expected) {
        s.score->increaseQuestionNumber();
        EXPECT_EQ(s.text->text, text);
    }
    // Three seconds is longer than the wait, so staying in the scene proves that the fifth step
    // did not start it.
    s.engine.advance(3);
    EXPECT_EQ(s.engine.currentSceneName(), "GameScene");
    s.score->increaseQuestionNumber();
    EXPECT_EQ(s.text->text, "6/5");
    // 1.9 s falls just short of the two seconds, and the further 0.2 s brings the total to 2.1 s,
    // just past them.
    s.engine.advance(1.9);
    EXPECT_EQ(s.engine.currentSceneName(), "GameScene");
    s.engine.advance(0.2);
    EXPECT_EQ(s.engine.currentSceneName(), "StickerScene");
}

TEST(ScoreManagerTest, ResetKeepsTheTextUntilTheNextStep) {
    CounterScene s;
    ASSERT_TRUE(s.ready());
    s.score->increaseQuestionNumber();
    s.score->increaseQuestionNumber();
    // Sets the count back without touching the label, so "2/5" stays until the next step writes
    // "1/5".
    s.score->resetQuestionNumber();
    EXPECT_EQ(s.text->text, "2/5");
    s.score->increaseQuestionNumber();
    EXPECT_EQ(s.text->text, "1/5");
}

TEST(ScoreManagerTest, LeavingDuringTheWaitCancelsTheStickerScene) {
    CounterScene s;
    ASSERT_TRUE(s.ready());
    for (int i = 0; i < 6; ++i) s.score->increaseQuestionNumber();
    s.engine.advance(1);
    s.engine.loadScene("LevelScreenScene");
    // Four seconds have now passed since the sixth step, so a wait that survived the scene change
    // would have fired.
    s.engine.advance(3);
    EXPECT_EQ(s.engine.currentSceneName(), "LevelScreenScene");
}

TEST(ScoreManagerTest, ASecondCounterRemovesItselfAndANewSceneCountsAfresh) {
    CounterScene s;
    ASSERT_TRUE(s.ready());
    auto& extra = s.engine.createObject("Extra");
    extra.add<Text>();
    extra.add<app::ScoreManager>();
    // No step lies between, so the surplus counter has to remove its object as soon as it is
    // added.
    EXPECT_EQ(s.engine.find("Extra"), nullptr);
    EXPECT_EQ(app::ScoreManager::Instance(), s.score);
    s.score->increaseQuestionNumber();
    s.engine.loadScene("GameScene");
    ASSERT_NE(app::ScoreManager::Instance(), nullptr);
    EXPECT_EQ(app::ScoreManager::Instance()->questionNumber, 0);
}

}  // namespace
