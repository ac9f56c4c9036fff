// An activity button (level screen and main menu): remembers the chosen activity and where the
// game was entered from, then opens the game scene.
#pragma once

#include "platform/core/engine.h"

namespace app {

class ProgressBtnScript : public platform::Behaviour<ProgressBtnScript> {
  public:
    void selectGame(int Num);
};

}  // namespace app
