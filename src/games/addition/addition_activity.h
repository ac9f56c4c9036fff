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
    // TRANSLATORS: the activity as a grown-up reads it on the Progress screen.
    .progress = {.name = platform::N_("adding"),
                 .aFrom = 1,
                 .aTo = 8,
                 .bFrom = 1,
                 .bTo = 8,
                 .askable = [](int a, int b) { return a + b <= 9; },
                 .grid = app::ProgressFields::Grid::Pairs,
                 .gridTitle = platform::N_("Adding")},
    .focusFirst = "Choice0 Choice1 Choice2 Choice3",
};

}  // namespace games
