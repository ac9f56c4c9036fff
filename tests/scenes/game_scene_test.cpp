#include <gtest/gtest.h>

#include "app/main_app_manager.h"
#include "app/question_activity.h"
#include "audio/answer_cheer.h"
#include "games/addition/addition.h"
#include "games/counting/counting.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/input.h"
#include "platform/media/layout_rect.h"
#include "platform/media/text.h"
#include "support/game_harness.h"

using namespace platform;

namespace {

// Answers the open question right through the real input path: the card with the sum, or
// every parrot in turn.
void answerRight(GameHarness& h, int activity) {
    auto* manager = h.find("GameManager");
    if (activity == app::kCounting) {
        auto* counting = manager->get<games::Counting>();
        const int shown = counting->numCats;
        for (int i = 0; i < shown; ++i) h.clickWorld(counting->cats[i]->position());
        return;
    }
    auto* addition = manager->get<games::Addition>();
    h.clickWorld(addition->choices[games::Addition::positionOfAnswer]->position());
}

std::string counter(GameHarness& h) {
    return h.find("Score")->get<Text>()->text;
}

// The counter reads the question being asked, 1/5 to 5/5; the fifth right answer is followed
// by its celebration and then the sticker scene, with no sixth question begun. Counting's
// praise comes a second after its last touch; the sticker must still come before its hand-back.
class SeriesTest : public testing::TestWithParam<int> {};

TEST_P(SeriesTest, CounterShowsTheQuestionBeingAskedAndTheFifthAnswerLeadsToStickers) {
    const int activity = GetParam();
    GameHarness h(activity);
    if (auto* ads = h.find("AdManager")) h.engine.destroy(*ads);
    h.step();
    for (int question = 1; question <= 5; ++question) {
        SCOPED_TRACE(question);
        ASSERT_EQ(h.count("not to ads"), question);
        ASSERT_EQ(counter(h), std::to_string(question) + "/5");
        h.advance(0.5);
        answerRight(h, activity);
        if (question < 5) h.advance(3.5);
    }
    const double answeredAt = h.engine.time();
    while (h.engine.currentSceneName() == "GameScene" && h.engine.time() < answeredAt + 4) h.step();
    EXPECT_EQ(h.engine.currentSceneName(), "StickerScene");
    EXPECT_NEAR(h.engine.time(), answeredAt + 2, 0.05);
    EXPECT_EQ(h.count("not to ads"), 5);  // no sixth question was set up
    // Five finished questions, five counted toward the next ad: the fifth is counted before
    // the sticker scene comes.
    EXPECT_EQ(h.count("msg QUESTIONOVER"), 5);
    EXPECT_LT(h.lines("msg QUESTIONOVER").size(), 6u);
    const auto log = h.log.lines();
    int lastOver = -1, stickers = -1;
    for (int i = 0; i < static_cast<int>(log.size()); ++i) {
        if (log[static_cast<size_t>(i)].rfind("msg QUESTIONOVER", 0) == 0) lastOver = i;
        if (log[static_cast<size_t>(i)] == "scene load StickerScene") stickers = i;
    }
    EXPECT_LT(lastOver, stickers);
    EXPECT_EQ(h.count("msg CORRECTANSWER"), 5);  // the fifth answer was celebrated first
}

INSTANTIATE_TEST_SUITE_P(Activities, SeriesTest, testing::Values(app::kAddition, app::kCounting),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == app::kCounting ? "Counting"
                                                                             : "Addition");
                         });

TEST(GameSceneTest, EveryActivityPosesItsQuestionWithALabelAndAPrompt) {
    const char* labels[] = {"",       "How many ", "How many ", "Find ", "Find the missing number",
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
    answerRight(h, app::kAddition);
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

// Home and back act on press: they sit in opposite corners, far apart.
TEST(GameSceneTest, HomeAndBackSitFarApart) {
    GameHarness h(app::kAddition);
    h.step();
    auto rect = [&](const char* name) {
        auto* o = h.find(name);
        return std::pair{o->position(), o->get<LayoutRect>()->size};
    };
    auto [home, homeSize] = rect("HomeButton");
    auto [back, backSize] = rect("BackButton");
    const float gap = std::abs(home.x - back.x) - (homeSize.x + backSize.x) / 2;
    EXPECT_GT(gap, 4.0f);           // about half the screen between them
    EXPECT_LT(home.x * back.x, 0);  // one on each side
}

// The game turns the music down; whichever way the child leaves, the menus get it back.
TEST(GameSceneTest, LeavingTheGameGivesTheMusicItsVolumeBack) {
    struct Way {
        const char* name;
        const char* button;  // or none: the end of a series, to the sticker scene
    } ways[] = {{"home", "HomeButton"}, {"back", "BackButton"}, {"stickers", nullptr}};
    for (auto& way : ways) {
        SCOPED_TRACE(way.name);
        GameHarness h(app::kAddition);
        if (auto* ads = h.find("AdManager")) h.engine.destroy(*ads);
        h.step();
        auto* music = h.find("MusicManager")->get<AudioSource>();
        EXPECT_FLOAT_EQ(music->volume, 0.3f);
        if (way.button) {
            h.clickWorld(h.find(way.button)->position());
        } else {
            for (int q = 0; q < 5; ++q) {
                h.advance(0.5);
                answerRight(h, app::kAddition);
                h.advance(3.5);
            }
        }
        h.advance(4);  // past the sticker scene's cheer, which steps the music back a while
        ASSERT_NE(h.engine.currentSceneName(), "GameScene");
        EXPECT_FLOAT_EQ(music->volume, 1.0f);
    }
}

}  // namespace

namespace {

// One speaker button, in the same place in every activity, whole on screen and not covered:
// a tap on it once the prompt has been spoken says the question again.
TEST(GameSceneTest, TheSpeakerInTheSamePlaceInEveryActivityRepeatsTheQuestion) {
    Vec3 place{};
    for (int activity = 1; activity <= 6; ++activity) {
        SCOPED_TRACE(activity);
        GameHarness h(activity);
        h.advance(8);  // the prompt has been spoken
        auto* speaker = h.find("SpeakerButton");
        ASSERT_NE(speaker, nullptr);
        if (activity == 1) place = speaker->position();
        EXPECT_EQ(speaker->position(), place);
        EXPECT_EQ(Input::hitTest(Camera::main().worldToScreen(speaker->position())), speaker)
            << "nothing of the board covers it";
        h.clearLog();
        h.clickWorld(speaker->position());
        h.step();
        EXPECT_TRUE(h.saw("press SpeakerButton"));
        EXPECT_TRUE(h.saw("prompt again"));
        EXPECT_TRUE(h.saw("audio play QuestionAudio audio/questions/"));
    }
}

// Every right answer is met on screen, counting's too, where the mascot has stepped away.
TEST(GameSceneTest, EveryRightAnswerIsCheeredOnScreen) {
    for (int activity : {app::kAddition, app::kCounting}) {
        SCOPED_TRACE(activity);
        GameHarness h(activity);
        h.advance(0.5);
        auto* star = h.engine.findComponent<audio::AnswerCheer>()->star;
        ASSERT_NE(star, nullptr);
        EXPECT_FALSE(star->activeInHierarchy());
        if (activity == app::kCounting) {
            EXPECT_FALSE(h.find("Character")) << "the mascot is away while parrots are counted";
        }
        answerRight(h, activity);
        const double until = h.engine.time() + 1.5;
        bool cheered = false;
        while (h.engine.time() < until && !cheered) {
            h.step();
            cheered = star->activeInHierarchy();
        }
        EXPECT_TRUE(cheered);
        h.advance(2);
        EXPECT_FALSE(star->activeInHierarchy()) << "and goes again";
    }
}

}  // namespace
