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
};

}  // namespace games
