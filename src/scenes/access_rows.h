// The rows of the "Settings for grown-ups" page for how the game is played and heard: full
// screen, quitting, the three volumes, calm motion, and switch scanning with its step time.
#pragma once

#include "scenes/grown_ups_page.h"

namespace scenes {

void addAccessRows(GrownUpsPage& page);

}  // namespace scenes
