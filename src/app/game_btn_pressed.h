// The game scene's back button: straight to the level screen, silently. Runs on a click and
// also when the pointer goes down on its own object.
#pragma once

#include "platform/core/engine.h"

namespace app {

class GameBtnPressed : public platform::Behaviour<GameBtnPressed> {
  public:
    void homeBtnPress();
    void onPointerDown(const platform::PointerEvent& e) override;
};

}  // namespace app
