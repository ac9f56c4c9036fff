// Counting's entry in the activity list: its number, button, component and board.
#pragma once

#include "app/activity_descriptor.h"
#include "games/counting/counting.h"
#include "games/counting/counting_board.h"

namespace games {

inline constexpr app::ActivityDescriptor kCountingActivity{
    .number = app::kCounting,
    .picture = "images/levels/counting",
    .title = platform::N_("Count"),
    .addTo = [](platform::SceneObject& gameManager) -> app::QuestionActivity& {
        return gameManager.add<Counting>();
    },
    .boardName = "CountingBoard",
    .buildBoard =
        [](platform::SceneObject& board, platform::SceneObject& gameManager,
           platform::Text& instruction) {
            buildCountingBoard(board, *gameManager.get<Counting>(), instruction);
        },
    .rightAnswerOnBurst =
        [](const app::QuestionActivity& asking) {
            return static_cast<const Counting&>(asking).lastParrotTouched();
        },
    .mascotAway = true,
    // How many parrots were asked for.
    // TRANSLATORS: the activity as a grown-up reads it on the Progress screen.
    .progress = {.name = platform::N_("counting"),
                 .aFrom = 1,
                 .aTo = 7,
                 .grid = app::ProgressFields::Grid::ByA,
                 .gridTitle = platform::N_("Counting parrots: how many")},
    .focusFirst = "Parrot0 Parrot1 Parrot2 Parrot3 Parrot4 Parrot5 Parrot6",
};

}  // namespace games
