// The language row of the "Settings for grown-ups" page: the game's languages, each named in
// its own words, turned with the row's arrows. The choice takes effect at once and is kept for
// the next start (over the desktop's language; --set lang still wins for one run).
#pragma once

#include "scenes/grown_ups_page.h"

namespace scenes {

void addLanguageRow(GrownUpsPage& page);

}  // namespace scenes
