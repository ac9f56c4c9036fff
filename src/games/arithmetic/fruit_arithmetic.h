// The fruit sums shared by addition and subtraction: two groups of one fruit, their numerals,
// an operator sign and four numeral buttons, one of which carries the result. The two
// activities differ only in the operator, the numbers they accept and their prompt.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/activity_descriptor.h"
#include "app/question_activity.h"
#include "platform/core/engine.h"
#include "platform/media/sprite.h"
#include "platform/media/text.h"

namespace app {
class GameDecider;
}

namespace games {

enum class ArithmeticOperator { Plus, Minus };

class FruitArithmetic : public platform::Component, public app::QuestionActivity {
  public:
    // Set by the board: numerals (entry k shows k + 1), the fruit pictures and their names
    // (parallel lists; a name also picks the fruit's voice clip), the two fruit groups, the
    // four answer buttons, the group numerals, the operator sign and the answer numeral.
    std::vector<std::shared_ptr<platform::Sprite>> numberList;
    std::vector<std::shared_ptr<platform::Sprite>> fruitsList;
    std::vector<std::string> fruitsName;
    std::vector<platform::SceneObject*> firstFruits;
    std::vector<platform::SceneObject*> secondFruits;
    std::vector<platform::SceneObject*> choices;
    platform::SceneObject* firstNumberObj = nullptr;
    platform::SceneObject* secondNumberObj = nullptr;
    platform::SceneObject* operand = nullptr;
    std::shared_ptr<platform::Sprite> operandImage;
    platform::SceneObject* Answer = nullptr;
    platform::Text* instruction = nullptr;
    // Also set by the board: for each fruit of the second group, its resting place (local) and
    // the cross that marks it as taken away (hidden unless a subtraction shows it).
    std::vector<platform::Vec3> secondFruitsHome;
    std::vector<platform::SceneObject*> takenMarks;

    // Kept by the activity.
    app::GameDecider* gameDecider = nullptr;
    std::array<int, 4> choicesNum{};
    std::array<platform::Vec3, 4> originalPos{};
    int chosenFruit = 0;
    int firstNumber = 0;
    int secondNumber = 0;
    bool canTouch = true;

    void SetupQuestion() override;
    // A touch on answer button num (0 to 3).
    void verdict(int num);
    // The sum or the difference of the current question.
    int result() const;
    // The button index that carries the result, kept class-level by each activity.
    virtual int& answerPosition() const = 0;
    // The sums it asks, from its entry in the activity list (practice picks among them).
    virtual const app::ProgressFields& progressFields() const = 0;

  protected:
    explicit FruitArithmetic(ArithmeticOperator op) : op_(op) {}
    FruitArithmetic(const FruitArithmetic&) = default;

    void onStart() override;

  private:
    bool acceptable() const;
    void showGroup(const std::vector<platform::SceneObject*>& group, int shown);
    // Addition shows the two groups side by side; subtraction shows the second group leaving
    // the first, so that the fruits left standing in full colour are the answer.
    void showSideBySide();
    void showTakingAway();
    platform::Routine cleanUp();

    ArithmeticOperator op_;
};

}  // namespace games
