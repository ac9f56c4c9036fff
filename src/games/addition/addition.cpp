/*
 * Keeps the button index that carries the sum at class level, returning it to 0 whenever the
 * platform resets class state.
 */
#include "games/addition/addition.h"

#include "games/addition/addition_activity.h"
#include "platform/core/class_state.h"

namespace games {

int Addition::positionOfAnswer = 0;

const app::ProgressFields& Addition::progressFields() const {
    return kAdditionActivity.progress;
}

namespace {
const bool kReset = platform::ClassState::onReset([] { Addition::positionOfAnswer = 0; });
}  // namespace

}  // namespace games
