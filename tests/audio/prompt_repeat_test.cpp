// Hear it again: the mascot replays the prompt while the question is unanswered and the
// prompt is not being spoken; a quiet spell plays it once more by itself.
#include <gtest/gtest.h>

#include "app/question_activity.h"
#include "audio/prompt_repeat.h"
#include "audio/question_answer_audio.h"
#include "games/addition/addition.h"
#include "platform/media/animator.h"
#include "support/game_harness.h"

namespace {

constexpr const char* kFirstFragment = "audio play QuestionAudio audio/questions/how-many";

struct RepeatGame {
    GameHarness h{app::kAddition};
    RepeatGame() {
        if (auto* ads = h.find("AdManager")) h.engine.destroy(*ads);
        h.step();
    }
    audio::PromptRepeat& repeat() { return *h.component<audio::PromptRepeat>("PromptRepeat"); }
    void tapMascot() { h.clickWorld(h.find("Character")->position()); }
    int spoken() const { return h.count(kFirstFragment); }
    void answerWrong() {
        auto* addition = h.component<games::Addition>("GameManager");
        const int wrong = (games::Addition::positionOfAnswer + 1) % 4;
        h.clickWorld(addition->choices[wrong]->position());
    }
};

TEST(PromptRepeatTest, TheMascotSaysTheQuestionAgainOnlyWhileItIsUnansweredAndSilent) {
    RepeatGame g;
    ASSERT_EQ(g.spoken(), 1);
    // While the prompt is still being spoken a tap adds nothing.
    g.h.advance(0.2);
    g.tapMascot();
    EXPECT_EQ(g.spoken(), 1);

    g.h.advance(3);
    g.tapMascot();
    EXPECT_EQ(g.spoken(), 2);
    EXPECT_TRUE(g.h.saw("prompt again"));
    EXPECT_EQ(g.h.find("Character")->get<platform::Animator>()->currentState(), "Talk");
    // The whole prompt again, fragment by fragment.
    g.h.advance(3);
    EXPECT_EQ(g.h.count("audio play QuestionAudio audio/questions/are-there"), 2);

    // Answered (wrong): the prompt stays silent, as after any answer.
    g.answerWrong();
    g.h.advance(1.5);
    g.tapMascot();
    g.h.advance(12);
    EXPECT_EQ(g.spoken(), 2);
}

TEST(PromptRepeatTest, AQuietSpellPlaysThePromptOnceMore) {
    RepeatGame g;
    const double quiet = g.repeat().quietSeconds;
    // Touches somewhere on the screen keep the game from repeating itself.
    for (int i = 0; i < 4; ++i) {
        g.h.advance(quiet - 2);
        g.h.clickWorld({0, 1.5f, 0});
    }
    EXPECT_EQ(g.spoken(), 1);
    g.h.advance(quiet + 0.5);
    EXPECT_EQ(g.spoken(), 2);
    // Once per question.
    g.h.advance(3 * quiet);
    EXPECT_EQ(g.spoken(), 2);
}

}  // namespace
