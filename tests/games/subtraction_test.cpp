// Fruit subtraction: its draws, its sign on the shared board, and judging on shared cards.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>

#include "games/fixtures/arithmetic_checks.h"
#include "games/fixtures/touch_game.h"
#include "platform/media/image.h"

using namespace touch_game;

namespace {

TEST(SubtractionTest, DrawsCoverTheThirtySixDifferencesEvenly) {
    TouchGame h(app::kSubtraction);
    constexpr int kQuestions = 3600;
    std::map<std::pair<int, int>, int> pairs;
    std::array<int, 4> positions{};
    int mostFruits = 0;
    for (int q = 0; q < kQuestions; ++q) {
        h.decider->OnStartGame();
        auto& s = *h.subtraction;
        ASSERT_TRUE(checkArithmeticQuestion(s)) << "question " << q;
        ASSERT_GT(s.firstNumber, s.secondNumber);
        ++pairs[{s.firstNumber, s.secondNumber}];
        ++positions[games::Subtraction::positionOfAnswer];
        // The first row as it was set up: what is left and the taken ones flying from it.
        mostFruits = std::max(mostFruits, shownCount(s.firstFruits) + s.secondNumber);
    }
    EXPECT_EQ(pairs.size(), 36u);
    for (auto& [pair, n] : pairs) {
        EXPECT_GT(n, 55) << pair.first << "-" << pair.second;
        EXPECT_LT(n, 150) << pair.first << "-" << pair.second;
    }
    for (int n : positions) {
        EXPECT_GT(n, 780);
        EXPECT_LT(n, 1020);
    }
    EXPECT_EQ(mostFruits, 9);
}

TEST(SubtractionTest, PlayAllShowsTheSignOfTheQuestionBeingAsked) {
    TouchGame h(app::kPlayAll);
    std::map<std::pair<int, int>, int> turns;  // (previous, current) arithmetic activities
    int previous = 0;
    for (int q = 0; q < 400; ++q) {
        h.decider->OnStartGame();
        const int now = h.decider->randomGame;
        if (now != app::kAddition && now != app::kSubtraction) {
            previous = 0;
            continue;
        }
        auto& a = now == app::kAddition ? static_cast<games::FruitArithmetic&>(*h.addition)
                                        : static_cast<games::FruitArithmetic&>(*h.subtraction);
        ASSERT_EQ(spriteName(a.operand),
                  now == app::kAddition ? "images/numbers/plus" : "images/numbers/minus");
        if (previous) ++turns[{previous, now}];
        previous = now;
    }
    EXPECT_GT((turns[{app::kAddition, app::kSubtraction}]), 0);
    EXPECT_GT((turns[{app::kSubtraction, app::kAddition}]), 0);
}

TEST(SubtractionTest, SharedCardsAreJudgedByTheOpenQuestionOnly) {
    TouchGame h(app::kAddition);
    auto& add = *h.addition;
    auto& sub = *h.subtraction;
    h.clickWorld(add.choices[games::Addition::positionOfAnswer]->position());
    ASSERT_EQ(h.sentCount(app::msg::CORRECTANSWER), 1);

    // The next question is a subtraction one, on the same cards.
    app::MainAppManager::Instance()->setLevel(app::kSubtraction);
    h.advance(3.1);
    ASSERT_EQ(h.decider->randomGame, app::kSubtraction);
    ASSERT_TRUE(checkArithmeticQuestion(sub));
    EXPECT_FALSE(add.canTouch);

    h.clear();
    const int right = games::Subtraction::positionOfAnswer;
    const int wrong = (right + 1) % 4;
    h.clickWorld(sub.choices[wrong]->position());
    EXPECT_EQ(h.sentCount(app::msg::WRONGANSWER), 1);
    h.clickWorld(sub.choices[right]->position());
    EXPECT_EQ(h.sentCount(app::msg::CORRECTANSWER), 1);
    EXPECT_EQ(h.count("audio play AudioFx audio/fx/correct"), 1);
}

// What a child counts on screen. Subtraction: the second group leaves the first, so the first
// plate holds only what is left (the difference) and the taken ones, greyed and crossed out on
// the second plate, are the only other fruit: 9 - 5 shows nine fruits, not fourteen.
// Addition (same board, right after): every fruit of both groups whole, nothing crossed.
TEST(SubtractionTest, TheTakenFruitsLeaveTheFirstGroupAndTheRestAreTheAnswer) {
    TouchGame h(app::kSubtraction);
    auto solid = [](const platform::SceneObject* o) {
        return o->activeInHierarchy() &&
               o->get<platform::Image>()->color == platform::Color::white();
    };
    for (int q = 0; q < 24; ++q) {
        const bool minus = q % 3 != 2;
        app::MainAppManager::Instance()->setLevel(minus ? app::kSubtraction : app::kAddition);
        h.decider->OnStartGame();
        auto& a = minus ? static_cast<games::FruitArithmetic&>(*h.subtraction)
                        : static_cast<games::FruitArithmetic&>(*h.addition);
        h.advance(2.0);  // the taking away has played out
        SCOPED_TRACE(std::to_string(a.firstNumber) + (minus ? " - " : " + ") +
                     std::to_string(a.secondNumber));

        int standing = 0, crossed = 0;
        for (auto* fruit : a.firstFruits) standing += solid(fruit);
        ASSERT_EQ(shownCount(a.firstFruits), minus ? a.result() : a.firstNumber);
        ASSERT_EQ(shownCount(a.secondFruits), a.secondNumber);
        for (size_t i = 0; i < a.secondFruits.size(); ++i) {
            const auto* fruit = a.secondFruits[i];
            if (!fruit->activeSelf()) continue;
            standing += solid(fruit);
            crossed += a.takenMarks[i]->activeInHierarchy();
            EXPECT_NEAR(fruit->localPosition().x, a.secondFruitsHome[i].x, 1e-4);
            EXPECT_NEAR(fruit->localPosition().y, a.secondFruitsHome[i].y, 1e-4);
        }
        if (minus) {
            EXPECT_EQ(standing, a.result());
            EXPECT_EQ(crossed, a.secondNumber);
        } else {
            EXPECT_EQ(standing, a.result());
            EXPECT_EQ(crossed, 0);
        }
    }
}

}  // namespace
