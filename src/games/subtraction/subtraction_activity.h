// Subtraction's entry in the activity list: its number, button, component and board.
#pragma once

#include "app/activity_descriptor.h"
#include "games/arithmetic/arithmetic_board.h"
#include "games/subtraction/subtraction.h"

namespace games {

inline constexpr app::ActivityDescriptor kSubtractionActivity{
    .number = app::kSubtraction,
    .picture = "images/levels/subtraction",
    .title = platform::N_("Take away"),
    .addTo = [](platform::SceneObject& gameManager) -> app::QuestionActivity& {
        return gameManager.add<Subtraction>();
    },
    .boardName = "ArithmeticBoard",
    .buildBoard = buildArithmeticBoard,
    // TRANSLATORS: the activity as a grown-up reads it on the Progress screen.
    .progress = {.name = platform::N_("taking away"),
                 .aFrom = 2,
                 .aTo = 9,
                 .bFrom = 1,
                 .bTo = 8,
                 .askable = [](int a, int b) { return a > b; },
                 .grid = app::ProgressFields::Grid::Pairs,
                 .gridTitle = platform::N_("Taking away")},
    .focusFirst = "Choice0 Choice1 Choice2 Choice3",
};

}  // namespace games
