// Fruit addition draws, and the touch flow that addition and subtraction share.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>

#include "games/fixtures/arithmetic_checks.h"
#include "games/fixtures/touch_game.h"
#include "platform/media/button.h"

using namespace touch_game;
using platform::Vec3;

namespace {

// Engine time moves in steps, so an event due at a given moment is seen up to one step late. The
// timing checks below allow this much, plus 1e-6 for rounding.
constexpr double kFrame = 1.0 / 30;

// Compares axis by axis, so a failure names the coordinate that is off. The default margin absorbs
// float error; the check on the card's flight passes a wider one.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(AdditionTest, BoardPairsEveryFruitPictureWithItsClipName) {
    TouchGame h(app::kAddition);
    const std::array<std::pair<const char*, const char*>, 8> fruits = {{
        {"apples", "apple"},
        {"bananas", "banana"},
        {"pears", "pear"},
        {"cherries", "cherry"},
        {"strawberries", "strawberry"},
        {"oranges", "orange"},
        {"lemons", "lemon"},
        {"peaches", "peach"},
    }};
    // Both activities are read through their common base, so the same expectations run on each.
    // Names and pictures are parallel lists: the plural at index i belongs to the picture at index
    // i.
    for (auto* a : {static_cast<games::FruitArithmetic*>(h.addition),
                    static_cast<games::FruitArithmetic*>(h.subtraction)}) {
        // Sizes are asserted rather than expected because the loop below indexes both lists by
        // them.
        ASSERT_EQ(a->fruitsName.size(), fruits.size());
        ASSERT_EQ(a->fruitsList.size(), fruits.size());
        for (size_t i = 0; i < fruits.size(); ++i) {
            EXPECT_EQ(a->fruitsName[i], fruits[i].first);
            ASSERT_TRUE(a->fruitsList[i]) << fruits[i].second;
            EXPECT_EQ(a->fruitsList[i]->name(), std::string("images/fruits/") + fruits[i].second);
        }
        // Numeral k + 1 sits at index k, so the largest sum, 9, needs index 8 and a list of at
        // least nine.
        ASSERT_GE(a->numberList.size(), 9u);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(a->numberList[k]->name(), "images/numbers/" + std::to_string(k + 1));
        EXPECT_GE(a->firstFruits.size(), 9u);
        EXPECT_GE(a->secondFruits.size(), 8u);
        EXPECT_EQ(a->choices.size(), 4u);
    }
    // One board serves both: the same cards, with their own signs.
    EXPECT_EQ(h.addition->choices, h.subtraction->choices);
    EXPECT_EQ(h.addition->operand, h.subtraction->operand);
    EXPECT_EQ(h.addition->operandImage->name(), "images/numbers/plus");
    EXPECT_EQ(h.subtraction->operandImage->name(), "images/numbers/minus");
}

// There are 36 ordered pairs of numbers from 1 up whose sum is at most 9: one for sum 2, two for
// sum 3, up to eight for sum 9. With 3600 questions each pair is expected about 100 times.
TEST(AdditionTest, DrawsCoverTheThirtySixSumsEvenly) {
    TouchGame h(app::kAddition);
    constexpr int kQuestions = 3600;
    std::map<std::pair<int, int>, int> pairs;
    std::array<int, 4> positions{};
    std::map<int, int> fruits;
    for (int q = 0; q < kQuestions; ++q) {
        // Poses a new question without the previous one being answered, which keeps thousands of
        // draws quick.
        h.decider->OnStartGame();
        auto& a = *h.addition;
        // Asserted, so the run stops at the first bad question and reports its number instead of
        // repeating the failure thousands of times.
        ASSERT_TRUE(checkArithmeticQuestion(a)) << "question " << q;
        ASSERT_LE(a.firstNumber + a.secondNumber, 9);
        // The second number is at least 1 and the sum at most 9, so the first group never needs a
        // ninth fruit.
        ASSERT_LE(shownCount(a.firstFruits), 8);
        ++pairs[{a.firstNumber, a.secondNumber}];
        ++positions[games::Addition::positionOfAnswer];
        ++fruits[a.chosenFruit];
    }
    EXPECT_EQ(pairs.size(), 36u);
    // The bounds sit about four and a half standard deviations from the mean of 100, wide enough
    // for chance but tight enough to catch a pair that is favoured or starved.
    for (auto& [pair, n] : pairs) {
        EXPECT_GT(n, 55) << pair.first << "+" << pair.second;
        EXPECT_LT(n, 150) << pair.first << "+" << pair.second;
    }
    // Four positions share 3600 answers, 900 each on average, and 120 either way is again about
    // four and a half standard deviations.
    for (int n : positions) {
        EXPECT_GT(n, 780);
        EXPECT_LT(n, 1020);
    }
    // The map only holds fruits that were drawn, so its size shows that all eight came up.
    EXPECT_EQ(fruits.size(), 8u);
}

// The touch flow is the same for both activities on their shared board.
class FruitArithmeticFlow : public testing::TestWithParam<int> {
  protected:
    TouchGame h{GetParam()};
    games::FruitArithmetic& activity() {
        return GetParam() == app::kAddition ? static_cast<games::FruitArithmetic&>(*h.addition)
                                            : static_cast<games::FruitArithmetic&>(*h.subtraction);
    }
    // Asked afresh at each call, so it follows the current question. A test that needs the old
    // card after the next question is posed must keep the index itself.
    int right() { return activity().answerPosition(); }
    platform::SceneObject& button(int i) { return *activity().choices[i]; }
};

TEST_P(FruitArithmeticFlow, WrongTouchesDropOneButtonEachAndLeaveTheQuestionOpen) {
    auto& a = activity();
    ASSERT_TRUE(checkArithmeticQuestion(a));
    const auto home = a.originalPos;
    int wrongs = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == right()) continue;
        // Read before the touch, because the card starts to fall and the landing point is checked
        // against where it stood.
        const Vec3 at = button(i).position();
        // Resets the message counts, so the checks below count this touch alone.
        h.clear();
        h.clickWorld(at);
        EXPECT_EQ(h.sentCount(app::msg::WRONGANSWER), 1);
        EXPECT_EQ(h.count("msg WRONGANSWER int 1"), 1);
        EXPECT_EQ(h.count("audio play AudioFx audio/fx/mini-wrong"), 1);
        // Leaves 0.75 s for the fall and two steps of slack before the landing is checked.
        h.advance(0.75 + 2 * kFrame);
        // The fall is straight down: only y changes, to -15 in world space.
        expectNear(button(i).position(), {at.x, -15, at.z});
        EXPECT_TRUE(a.canTouch);
        ++wrongs;
    }
    EXPECT_EQ(wrongs, 3);
    EXPECT_EQ(h.sentCount(app::msg::CORRECTANSWER), 0);
    EXPECT_TRUE(button(right()).activeSelf());
    // The stored home positions are local to the parent, so the local position is compared here,
    // not the world one.
    expectNear(button(right()).localPosition(), home[right()]);
}

TEST_P(FruitArithmeticFlow, RightTouchFliesToTheAnswerThenClearsAndAsksAgain) {
    auto& a = activity();
    const auto home = a.originalPos;
    const int r = right();
    const Vec3 touchedAt = button(r).position();
    const Vec3 answerAt = a.Answer->position();

    // The state the loop is handed back: every card home and hidden, the answer showing.
    bool checkedHandBack = false;
    // The check runs inside the message because the next question is posed in the same step. Once
    // the step returns, the cards already belong to that question.
    h.onMessage = [&](const platform::Message& m) {
        if (m.name != app::msg::QUESTIONOVER) return;
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(button(i).activeSelf()) << i;
            expectNear(button(i).localPosition(), home[i]);
        }
        EXPECT_TRUE(a.Answer->activeSelf());
        // Without this flag the expectations above would pass unnoticed if the message never came.
        checkedHandBack = true;
    };
    const int questionsBefore = h.count("not to ads");
    h.clickWorld(touchedAt);

    ASSERT_EQ(h.sentCount(app::msg::CORRECTANSWER), 1);
    EXPECT_EQ(h.count("msg CORRECTANSWER int 1"), 1);
    EXPECT_EQ(h.count("audio play AudioFx audio/fx/correct"), 1);
    EXPECT_EQ(h.sentCount(app::msg::WRONGANSWER), 0);
    ASSERT_EQ(h.sentCount(app::msg::OnParticle), 1);
    expectNear(std::get<Vec3>(h.last(app::msg::OnParticle)->data), touchedAt);
    EXPECT_FALSE(a.canTouch);
    // The moment of the verdict is the origin for the later times: the swap is due 1 s after it
    // and the hand-back 3 s after it.
    const double correctAt = h.last(app::msg::CORRECTANSWER)->time;

    // Halfway: touches on the flying card and on every card are ignored.
    h.advance(0.5);
    h.clickWorld(button(r).position());
    // Clicks the buttons directly, without a touch position, so the lock has to hold even for
    // cards that no touch could reach.
    for (int i = 0; i < 4; ++i) button(i).get<platform::Button>()->click();
    EXPECT_EQ(h.sentCount(app::msg::CORRECTANSWER), 1);
    EXPECT_EQ(h.sentCount(app::msg::WRONGANSWER), 0);

    // The card swaps for the answer numeral 1 s after the touch.
    while (!a.Answer->activeSelf() && h.engine.time() < correctAt + 2) h.step();
    EXPECT_NEAR(h.engine.time(), correctAt + 1, kFrame + 1e-6);
    EXPECT_FALSE(button(r).activeSelf());
    expectNear(button(r).position(), answerAt, 0.05f);
    // The cards nobody touched have dropped as well by the time the answer shows.
    for (int i = 0; i < 4; ++i)
        if (i != r) {
            EXPECT_NEAR(button(i).position().y, -15, 1e-3);
        }

    while (h.sentCount(app::msg::QUESTIONOVER) == 0 && h.engine.time() < correctAt + 5) h.step();
    // The waiting loop gives up 5 s after the verdict, so a lost message fails here instead of
    // hanging the run.
    ASSERT_EQ(h.sentCount(app::msg::QUESTIONOVER), 1);
    EXPECT_EQ(h.count("msg QUESTIONOVER float 1"), 1);
    EXPECT_NEAR(h.last(app::msg::QUESTIONOVER)->time, correctAt + 3, kFrame + 1e-6);
    EXPECT_TRUE(checkedHandBack);

    // The loop posed the next question in the same step.
    EXPECT_EQ(h.count("not to ads"), questionsBefore + 1);
    EXPECT_TRUE(a.canTouch);
    EXPECT_TRUE(checkArithmeticQuestion(a));
}

TEST_P(FruitArithmeticFlow, AfterManyQuestionsOneClickIsOneVerdict) {
    auto& a = activity();
    for (int q = 0; q < 12; ++q) {
        h.clickWorld(button(right()).position());
        // The hand-back comes 3 s after the right touch, so 3.1 s ends with the next question
        // open.
        h.advance(3.1);
    }
    ASSERT_EQ(h.sentCount(app::msg::QUESTIONOVER), 12);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(button(i).get<platform::Button>()->onClick.listenerCount(), 1) << i;

    h.clear();
    // Wraps round the four cards: with the right one at 3, this picks 0. The wrong card goes first
    // because touching stays allowed after it, so a leftover listener could send a second verdict.
    const int wrong = (right() + 1) % 4;
    h.clickWorld(button(wrong).position());
    EXPECT_EQ(h.sentCount(app::msg::WRONGANSWER), 1);
    h.clickWorld(button(right()).position());
    EXPECT_EQ(h.sentCount(app::msg::CORRECTANSWER), 1);
    EXPECT_EQ(h.sentCount(app::msg::OnParticle), 1);
    EXPECT_FALSE(a.canTouch);
}

// Double taps on a falling card: every card still has its full size thirty questions later.
TEST_P(FruitArithmeticFlow, DoubleTapsOnFallingCardsLeaveEveryCardItsSize) {
    for (int q = 0; q < 30; ++q) {
        // The offset runs through 1, 2 and 3 and so never lands on the right card. With the right
        // card at 2 and q at 4, it is (2 + 1 + 1) % 4 = 0.
        const int wrong = (right() + 1 + q % 3) % 4;
        h.tapWorld(button(wrong).position());
        h.step();
        // The position is read again because the card has moved during the step, and the second
        // tap must hit it in mid-fall.
        h.tapWorld(button(wrong).position());
        h.clickWorld(button(right()).position());
        h.advance(3.1);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(button(i).localScale().x, 1, 1e-4) << i;
        EXPECT_NEAR(button(i).localScale().y, 1, 1e-4) << i;
    }
}

// The name generator ends each test name in Addition or Subtraction, where the default would be a
// bare index.
INSTANTIATE_TEST_SUITE_P(TouchActivities, FruitArithmeticFlow,
                         testing::Values(app::kAddition, app::kSubtraction),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == app::kAddition ? std::string("Addition")
                                                                 : std::string("Subtraction");
                         });

}  // namespace
