// MissingNumbers's entry in the activity list: its number, button, component and board.
#pragma once

#include "app/activity_descriptor.h"
#include "games/missing_numbers/missing_numbers.h"
#include "games/missing_numbers/missing_numbers_board.h"

namespace games {

inline constexpr app::ActivityDescriptor kMissingNumbersActivity{
    .number = app::kMissingNumbers,
    .picture = "images/levels/missing-numbers",
    .title = platform::N_("Missing number"),
    .addTo = [](platform::SceneObject& gameManager) -> app::QuestionActivity& {
        return gameManager.add<MissingNumbers>();
    },
    .boardName = "MissingNumbersBoard",
    .buildBoard =
        [](platform::SceneObject& board, platform::SceneObject& gameManager,
           platform::Text& instruction) {
            buildMissingNumbersBoard(board, *gameManager.get<MissingNumbers>(), instruction);
        },
    // The missing numeral and the numeral the row starts with: the gap is one of the row's
    // first four places.
    // TRANSLATORS: the activity as a grown-up reads it on the Progress screen.
    .progress = {.name = platform::N_("missing number"),
                 .aFrom = 0,
                 .aTo = 7,
                 .bFrom = 0,
                 .bTo = 4,
                 .askable = [](int a, int b) { return a - b >= 0 && a - b <= 3; },
                 .grid = app::ProgressFields::Grid::ByA,
                 .gridTitle = platform::N_("The missing number")},
    .focusFirst = "MissingNumberPiece0 MissingNumberPiece1 MissingNumberPiece2 MissingNumberPiece3",
};

}  // namespace games
