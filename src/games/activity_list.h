// Every activity of the game, in the order of their numbers (entry i is activity i + 1): the
// one list that the question loop, the game scene and the activity buttons read. A new
// activity brings its folder (component, board, <name>_activity.h) and one line here.
#pragma once

#include <array>

#include "games/addition/addition_activity.h"
#include "games/counting/counting_activity.h"
#include "games/matching/matching_activity.h"
#include "games/missing_numbers/missing_numbers_activity.h"
#include "games/sizes/sizes_activity.h"
#include "games/subtraction/subtraction_activity.h"

namespace games {

// clang-format off
inline constexpr std::array kActivityList{
    kAdditionActivity,
    kSubtractionActivity,
    kCountingActivity,
    kMissingNumbersActivity,
    kSizesActivity,
    kMatchingActivity,
};
// clang-format on

}  // namespace games
