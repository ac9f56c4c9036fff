#include "games/addition/addition.h"

#include "platform/core/class_state.h"

namespace games {

int Addition::positionOfAnswer = 0;

namespace {
const bool kReset = platform::ClassState::onReset([] { Addition::positionOfAnswer = 0; });
}  // namespace

}  // namespace games
