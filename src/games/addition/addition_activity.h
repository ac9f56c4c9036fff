// Addition's entry in the activity list: its number, button, component and board.
#pragma once

#include "app/activity_descriptor.h"
#include "games/addition/addition.h"
#include "games/arithmetic/arithmetic_board.h"

namespace games {

inline constexpr app::ActivityDescriptor kAdditionActivity{
    .number = app::kAddition,
    .picture = "images/levels/addition",
    .title = platform::N_("Add"),
    .addTo = [](platform::SceneObject& gameManager) -> app::QuestionActivity& {
        return gameManager.add<Addition>();
    },
    .boardName = "ArithmeticBoard",
    .buildBoard = buildArithmeticBoard,
};

}  // namespace games
