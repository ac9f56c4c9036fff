// The main menu's Play button: a click sound, one scene point, then the level screen.
#pragma once

#include "platform/core/engine.h"

namespace app {

class PlayBtn : public platform::Behaviour<PlayBtn> {
  public:
    void LoadLevel();
};

}  // namespace app
