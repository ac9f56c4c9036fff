// Counting parrots: the draw and its words, numerals in the order of touching, the timings of
// the praise and the hand-back, and bindings that never pile up.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "games/fixtures/arithmetic_checks.h"
#include "games/fixtures/touch_game.h"
#include "platform/media/button.h"

using namespace touch_game;
using platform::Vec3;

namespace {

constexpr double kFrame = 1.0 / 30;

// Handlers bound to one parrot's button: 0 means a touch does nothing, and more than 1 would count
// a single touch several times.
int listeners(const platform::SceneObject* parrot) {
    return parrot->get<platform::Button>()->onClick.listenerCount();
}

// Poses counting questions until one asks for at least `atLeast` parrots.
void askForAtLeast(TouchGame& h, int atLeast) {
    while (h.counting->numCats < atLeast) h.decider->OnStartGame();
}

TEST(CountingTest, EachQuestionAsksForOneToSevenParrotsInWords) {
    TouchGame h(app::kCounting);
    auto& c = *h.counting;
    // One more parrot than is ever asked for, so the last one must stay hidden in each draw.
    ASSERT_EQ(c.cats.size(), 8u);
    ASSERT_EQ(c.numberObjects.size(), 8u);
    struct Words {
        const char* label;
        const char* numberClip;
        const char* wordClip;
    };
    // Covers the singular, the first plurals and the largest number. For 4, 5 and 6 only the range
    // and the visible parrots are checked.
    const std::map<int, Words> expected = {
        {1, {"Find 1 parrot", "audio/numbers/1", "audio/questions/parrot"}},
        {2, {"Find 2 parrots", "audio/numbers/2", "audio/questions/parrots"}},
        {3, {"Find 3 parrots", "audio/numbers/3", "audio/questions/parrots"}},
        {7, {"Find 7 parrots", "audio/numbers/7", "audio/questions/parrots"}},
    };
    std::map<int, int> seen;
    for (int q = 0; q < 700; ++q) {
        h.decider->OnStartGame();
        ASSERT_GE(c.numCats, 1);
        ASSERT_LE(c.numCats, 7);
        ++seen[c.numCats];
        EXPECT_FALSE(c.gameboard->activeSelf());
        for (int i = 0; i < 8; ++i) {
            // The parrots shown are the first ones in the list: for 3, indices 0 to 2 are on and 3
            // to 7 are off.
            ASSERT_EQ(c.cats[i]->activeSelf(), i < c.numCats) << "parrot " << i;
            ASSERT_FALSE(c.numberObjects[i]->activeSelf());
        }
        if (auto it = expected.find(c.numCats); it != expected.end()) {
            EXPECT_EQ(c.instruction->shown(), it->second.label);
            EXPECT_EQ(audio::QuestionAnswerAudio::questionPart1->path(), "audio/questions/find");
            EXPECT_EQ(audio::QuestionAnswerAudio::questionPart2->path(), it->second.numberClip);
            EXPECT_EQ(audio::QuestionAnswerAudio::questionPart3->path(), it->second.wordClip);
        }
    }
    EXPECT_EQ(seen.size(), 7u);
    // Seven numbers share 700 draws, about 100 each, so more than 60 leaves room for chance while
    // still catching a number that is rarely drawn.
    for (auto& [n, times] : seen) EXPECT_GT(times, 60) << n;
}

TEST(CountingTest, NumeralsFollowTheOrderOfTouchingAndThePraiseComesLater) {
    TouchGame h(app::kCounting);
    auto& c = *h.counting;
    // With a single parrot, list order and touching order would be the same and the test would
    // show nothing.
    askForAtLeast(h, 3);
    const int n = c.numCats;
    bool checkedHandBack = false;
    h.onMessage = [&](const platform::Message& m) {
        if (m.name != app::msg::QUESTIONOVER) return;
        // Looked at during the message, since the next question binds the parrots again within the
        // same step.
        for (auto* parrot : c.cats) EXPECT_EQ(listeners(parrot), 0);
        checkedHandBack = true;
    };
    // Drops what was logged while questions were being skipped, so the exact counts below start
    // from zero.
    h.clear();

    // From the last parrot back to the first: the numerals still count up.
    for (int k = 1; k <= n; ++k) {
        // For three parrots the touches go to indices 2, 1, 0, while the numerals must read 1, 2,
        // 3.
        const int parrot = n - k;
        // The burst has to appear where the numeral stands, not where the parrot was touched.
        const Vec3 place = c.numberObjects[parrot]->position();
        h.clickWorld(c.cats[parrot]->position());
        EXPECT_EQ(c.count, k);
        EXPECT_FALSE(c.cats[parrot]->activeSelf());
        ASSERT_TRUE(c.numberObjects[parrot]->activeSelf());
        EXPECT_EQ(spriteName(c.numberObjects[parrot]), "images/numbers/" + std::to_string(k));
        // Exactly one line for each number: a touch handled twice would also skip ahead in the
        // count.
        EXPECT_EQ(h.count("count " + std::to_string(k)), 1);
        EXPECT_TRUE(h.saw("audio play QuestionAudio audio/numbers/" + std::to_string(k)));
        // The log is not cleared inside the loop, so bursts add up to one per touch so far.
        ASSERT_EQ(h.sentCount(app::msg::OnParticle), k);
        EXPECT_EQ(std::get<Vec3>(h.last(app::msg::OnParticle)->data), place);
        if (k < n) {
            EXPECT_EQ(h.sentCount(app::msg::CORRECTANSWER), 0);
        }
    }
    // Both later times are measured from the last touch: the praise after 1 s and the hand-back
    // after 3 s.
    const double lastTouch = h.engine.time();

    while (h.sentCount(app::msg::QUESTIONOVER) == 0 && h.engine.time() < lastTouch + 5) h.step();
    ASSERT_EQ(h.sentCount(app::msg::CORRECTANSWER), 1);
    EXPECT_EQ(h.count("msg CORRECTANSWER int 1"), 1);
    EXPECT_NEAR(h.last(app::msg::CORRECTANSWER)->time, lastTouch + 1, kFrame + 1e-6);
    ASSERT_EQ(h.sentCount(app::msg::QUESTIONOVER), 1);
    EXPECT_NEAR(h.last(app::msg::QUESTIONOVER)->time, lastTouch + 3, kFrame + 1e-6);
    EXPECT_EQ(h.count("msg QUESTIONOVER float 1"), 1);
    EXPECT_TRUE(checkedHandBack);
    EXPECT_EQ(h.sentCount(app::msg::WRONGANSWER), 0);
    EXPECT_FALSE(h.saw("audio play AudioFx"));  // counting plays no effect sound

    // The next question is posed at once, numerals hidden again.
    for (auto* number : c.numberObjects) EXPECT_FALSE(number->activeSelf());
    EXPECT_EQ(c.count, 0);
    EXPECT_FALSE(c.justOnce);
}

TEST(CountingTest, AfterManyQuestionsOneTouchCountsOnce) {
    TouchGame h(app::kCounting);
    auto& c = *h.counting;
    for (int q = 0; q < 10; ++q) {
        for (int i = 0; i < c.numCats; ++i) h.clickWorld(c.cats[i]->position());
        // Longer than the 3 s from the last touch to the hand-back, so each round begins on a
        // fresh question.
        h.advance(3.1);
    }
    ASSERT_EQ(h.sentCount(app::msg::QUESTIONOVER), 10);
    // All seven are bound once, however many the current question shows. If the hand-back did not
    // unbind them, ten finished questions would have left extra listeners here.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(listeners(c.cats[i]), 1) << i;
    EXPECT_EQ(listeners(c.cats[7]), 0);  // never shown, never bound

    h.clear();
    // The first parrot is visible whatever number is asked for, so this touch needs no particular
    // draw.
    h.clickWorld(c.cats[0]->position());
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(h.count("count 1"), 1);
    // A second listener on the same button would have counted on to 2 from this one touch.
    EXPECT_EQ(h.count("count 2"), 0);
}

}  // namespace
