// The sizes board: two copies of one shape side by side, each a button, under the label.
#pragma once

#include "games/sizes/sizes.h"
#include "platform/core/scene_object.h"
#include "platform/media/text.h"

namespace games {

void buildSizesBoard(platform::SceneObject& board, Sizes& sizes, platform::Text& instruction);

}  // namespace games
