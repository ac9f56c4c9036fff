// Fruit addition: two groups of one fruit and a plus sign; the child touches the button
// with the sum. The shared fruit sums do the work; this class fixes the operator.
#pragma once

#include <memory>

#include "games/arithmetic/fruit_arithmetic.h"

namespace games {

class Addition final : public FruitArithmetic {
  public:
    // Index (0 to 3) of the button carrying the sum; separate for each activity.
    static int positionOfAnswer;

    Addition() : FruitArithmetic(ArithmeticOperator::Plus) {}

    int activityNumber() const override { return app::kAddition; }
    int& answerPosition() const override { return positionOfAnswer; }
    const app::ProgressFields& progressFields() const override;
    std::unique_ptr<platform::Component> cloneComponent() const override {
        return std::make_unique<Addition>(*this);
    }
};

}  // namespace games
