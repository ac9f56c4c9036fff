// Builds the missing-numbers board: the row of five numeral places, the empty box and four
// numeral pieces, and hands them to the MissingNumbers component.
#pragma once

#include "games/missing_numbers/missing_numbers.h"
#include "platform/core/scene_object.h"
#include "platform/media/text.h"

namespace games {

void buildMissingNumbersBoard(platform::SceneObject& board, MissingNumbers& missingNumbers,
                              platform::Text& instruction);

}  // namespace games
