// Matching's entry in the activity list: its number, button, component and board.
#pragma once

#include "app/activity_descriptor.h"
#include "games/matching/matching.h"
#include "games/matching/matching_board.h"

namespace games {

inline constexpr app::ActivityDescriptor kMatchingActivity{
    .number = app::kMatching,
    .picture = "images/levels/matching",
    .title = platform::N_("Shadows"),
    .addTo = [](platform::SceneObject& gameManager) -> app::QuestionActivity& {
        return gameManager.add<Matching>();
    },
    .boardName = "MatchingBoard",
    .buildBoard =
        [](platform::SceneObject& board, platform::SceneObject& gameManager,
           platform::Text& instruction) {
            buildMatchingBoard(board, *gameManager.get<Matching>(), instruction);
        },
    // The shape whose shadow is shown (its place in the list).
    // TRANSLATORS: the activity as a grown-up reads it on the Progress screen.
    .progress = {.name = platform::N_("shapes and shadows"),
                 .aFrom = 0,
                 .aTo = 7,
                 .grid = app::ProgressFields::Grid::None,
                 .gridTitle = ""},
    .focusFirst = "MatchingPiece0 MatchingPiece1 MatchingPiece2 MatchingPiece3",
};

}  // namespace games
