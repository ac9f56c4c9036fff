// The question loop asks the component on the scene object "PlayTime" before each question
// whether the day's play time takes over. True: it does (a line is spoken first, or the time is
// used up); do not pose a question now. The play time resumes the loop itself when it is done.
#pragma once

namespace app {

class GameDecider;

class PlayTimeCheck {
  public:
    virtual ~PlayTimeCheck() = default;
    virtual bool holdsNextQuestion(GameDecider& loop) = 0;
};

}  // namespace app
