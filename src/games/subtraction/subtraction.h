// Fruit subtraction: the first group is always the larger, the sign is a minus, and the child
// touches the button with the difference. Shares its board and flow with addition.
#pragma once

#include <memory>

#include "games/arithmetic/fruit_arithmetic.h"

namespace games {

class Subtraction final : public FruitArithmetic {
  public:
    // Index (0 to 3) of the button carrying the difference; separate for each activity.
    static int positionOfAnswer;

    Subtraction() : FruitArithmetic(ArithmeticOperator::Minus) {}

    int activityNumber() const override { return app::kSubtraction; }
    int& answerPosition() const override { return positionOfAnswer; }
    const app::ProgressFields& progressFields() const override;
    std::unique_ptr<platform::Component> cloneComponent() const override {
        return std::make_unique<Subtraction>(*this);
    }
};

}  // namespace games
