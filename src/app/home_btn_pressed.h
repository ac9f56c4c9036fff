// The home button: a click sound and a scene point, then back to where the child came from
// (the level screen when the game was entered from there, otherwise the main menu). Runs on a
// click and also when the pointer goes down on its own object.
#pragma once

#include "platform/core/engine.h"

namespace app {

class HomeBtnPressed : public platform::Behaviour<HomeBtnPressed> {
  public:
    void homeBtnPress();
    void onPointerDown(const platform::PointerEvent& e) override;
};

}  // namespace app
