// Builds the matching board: the shadow on its light spot and four shape pieces, and hands them
// to the Matching component with the shape pictures and names.
#pragma once

#include "games/matching/matching.h"
#include "platform/core/scene_object.h"
#include "platform/media/text.h"

namespace games {

void buildMatchingBoard(platform::SceneObject& board, Matching& matching,
                        platform::Text& instruction);

}  // namespace games
