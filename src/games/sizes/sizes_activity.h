// Sizes's entry in the activity list: its number, button, component and board.
#pragma once

#include "app/activity_descriptor.h"
#include "games/sizes/sizes.h"
#include "games/sizes/sizes_board.h"

namespace games {

inline constexpr app::ActivityDescriptor kSizesActivity{
    .number = app::kSizes,
    .picture = "images/levels/sizes",
    .title = platform::N_("Big and small"),
    .addTo = [](platform::SceneObject& gameManager) -> app::QuestionActivity& {
        return gameManager.add<Sizes>();
    },
    .boardName = "SizesBoard",
    .buildBoard =
        [](platform::SceneObject& board, platform::SceneObject& gameManager,
           platform::Text& instruction) {
            buildSizesBoard(board, *gameManager.get<Sizes>(), instruction);
        },
    // The shape (its place in the list) and the size asked for (0 smaller, 1 bigger).
    // TRANSLATORS: the activity as a grown-up reads it on the Progress screen.
    .progress = {.name = platform::N_("bigger or smaller"),
                 .aFrom = 0,
                 .aTo = 7,
                 .bFrom = 0,
                 .bTo = 1,
                 .grid = app::ProgressFields::Grid::None,
                 .gridTitle = ""},
    .focusFirst = "FirstShape SecondShape",
};

}  // namespace games
