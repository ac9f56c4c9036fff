// The board shared by fruit addition and subtraction: two fruit groups in tidy rows above
// their numerals, the operator sign, "=", the answer place and four answer cards. Both
// activities are given the very same objects.
#pragma once

#include "games/addition/addition.h"
#include "games/subtraction/subtraction.h"
#include "platform/core/scene_object.h"
#include "platform/media/text.h"

namespace games {

void buildArithmeticBoard(platform::SceneObject& board, Addition& addition,
                          Subtraction& subtraction, platform::Text& instruction);
// The same, for the two components on the game scene's "GameManager".
void buildArithmeticBoard(platform::SceneObject& board, platform::SceneObject& gameManager,
                          platform::Text& instruction);

}  // namespace games
