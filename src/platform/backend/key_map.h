// Which of the game's keys an SDL key press is: the main keys, the number pad (its digits and
// Enter with Num Lock on, its arrows with Num Lock off, as every desktop program reads it), R
// and F11. A held key repeats only for moving the ring and rubbing out a digit.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/media/input.h"

namespace platform {

class KeyMap {
  public:
    struct Press {
        Key key;
        int digit = 0;  // for Key::Digit
    };

    // The game's key for a press, or nothing for a key the game does not answer.
    static std::optional<Press> of(const SDL_Keysym& keysym, bool repeat);
};

}  // namespace platform
