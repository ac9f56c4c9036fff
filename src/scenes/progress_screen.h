// The pieces of the grown-ups' Progress screen shared by its two pages.
#pragma once

#include "platform/core/engine.h"
#include "platform/media/graphic.h"
#include "progress/progress_store.h"

namespace scenes {

void buildProgressScreen(platform::Engine& e);

// Green when mostly right at the first try, amber when sometimes, red when seldom; grey when
// never asked.
platform::Color firstTryColor(int answered, int firstRight);

// The second page: for adding and taking away a grid of the sums asked (first number down,
// second across), for counting and the missing number a row by number, each coloured by how
// often it was right at the first try.
void buildHardPage(platform::Engine& e, const progress::ProgressSummary& s,
                   platform::SceneObject& page, int sorting);

}  // namespace scenes
