/*
 * Supplies what sets subtraction apart from the shared fruit arithmetic: its progress ranges and
 * its own answer position, zeroed on a class-state reset.
 */
#include "games/subtraction/subtraction.h"

#include "games/subtraction/subtraction_activity.h"
#include "platform/core/class_state.h"

namespace games {

int Subtraction::positionOfAnswer = 0;

const app::ProgressFields& Subtraction::progressFields() const {
    return kSubtractionActivity.progress;
}

namespace {
const bool kReset = platform::ClassState::onReset([] { Subtraction::positionOfAnswer = 0; });
}  // namespace

}  // namespace games
