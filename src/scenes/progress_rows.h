// The grown-ups' corner's rows on the "Settings for grown-ups" page: the Progress screen, the
// daily play time (off unless chosen) and practice mode (off unless switched on).
#pragma once

#include "scenes/grown_ups_page.h"

namespace scenes {

void addProgressRows(GrownUpsPage& page);

}  // namespace scenes
