#include "games/subtraction/subtraction.h"

#include "platform/core/class_state.h"

namespace games {

int Subtraction::positionOfAnswer = 0;

namespace {
const bool kReset = platform::ClassState::onReset([] { Subtraction::positionOfAnswer = 0; });
}  // namespace

}  // namespace games
