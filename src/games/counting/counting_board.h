// The counting board: eight parrots perched on two branches, a numeral at each parrot's
// place for the count, and a small hint star that every question hides.
#pragma once

#include "games/counting/counting.h"
#include "platform/core/scene_object.h"
#include "platform/media/text.h"

namespace games {

void buildCountingBoard(platform::SceneObject& board, Counting& counting,
                        platform::Text& instruction);

}  // namespace games
