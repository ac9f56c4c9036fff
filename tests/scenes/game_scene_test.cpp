#include <gtest/gtest.h>

#include "app/main_app_manager.h"
#include "games/addition/addition.h"
#include "platform/media/text.h"
#include "support/game_harness.h"

using namespace platform;

namespace {

// Answers the open addition question right, through the real input path.
void answerRight(GameHarness& h) {
    auto* addition = h.find("GameManager")->get<games::Addition>();
    auto* button = addition->choices[games::Addition::positionOfAnswer];
    h.clickWorld(button->position());
}

std::string counter(GameHarness& h) { return h.find("Score")->get<Text>()->text; }

TEST(GameSceneTest, CounterShowsTheQuestionBeingAskedAndTheSixthLeadsToStickers) {
    GameHarness h(1);
    h.step();
    EXPECT_EQ(counter(h), "1/5");
    for (int question = 1; question <= 5; ++question) {
        h.advance(0.5);
        answerRight(h);
        h.advance(3.1);
        SCOPED_TRACE(question);
        ASSERT_EQ(h.count("msg QUESTIONOVER float 1"), question);
    }
    EXPECT_EQ(counter(h), "6/5");
    EXPECT_EQ(h.engine.currentSceneName(), "GameScene");
    h.advance(2.0);
    EXPECT_EQ(h.engine.currentSceneName(), "StickerScene");
}

TEST(GameSceneTest, EveryActivityPosesItsQuestionWithALabelAndAPrompt) {
    const char* labels[] = {"", "How many ", "How many ", "Find ", "Find the missing number",
                            "Which ", "Match the "};
    for (int activity = 1; activity <= 6; ++activity) {
        GameHarness h(activity);
        h.step();
        SCOPED_TRACE(activity);
        auto label = h.find("Instruction")->get<Text>()->text;
        EXPECT_EQ(label.rfind(labels[activity], 0), 0u) << label;
        EXPECT_TRUE(h.saw("audio play QuestionAudio audio/questions/"));
        EXPECT_FALSE(h.saw("error:"));
        EXPECT_FALSE(h.saw("missing asset"));
    }
}

TEST(GameSceneTest, MascotReactsAndABurstAppearsOnARightAnswer) {
    GameHarness h(1);
    h.advance(0.5);
    answerRight(h);
    EXPECT_TRUE(h.saw("msg CORRECTANSWER int 1"));
    EXPECT_TRUE(h.saw("audio play SoundEffectsAudio audio/positive/positive-"));
    EXPECT_TRUE(h.saw("audio play AudioFx audio/fx/correct"));
    EXPECT_NE(h.find("BurstObjectPool"), nullptr);
}

TEST(GameSceneTest, TheMascotStepsAwayOnlyWhileParrotsAreCounted) {
    for (int activity : {1, 3, 6}) {
        GameHarness h(activity);
        h.step(2);
        SCOPED_TRACE(activity);
        bool shown = false;
        for (auto* o : h.engine.objects())
            if (o->name() == "Character") shown = o->activeSelf();
        EXPECT_EQ(shown, activity != 3);
    }
}

}  // namespace
