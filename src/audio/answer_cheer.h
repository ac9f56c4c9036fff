// A reaction every child sees, whatever the board: a big star pops up over the board on each
// right answer and goes again, so the answer is met on screen even where the mascot has
// stepped away (counting, a board of parrots). Wrong answers keep the mascot's "No" and the
// gentle voice.
#pragma once

#include "platform/core/bus.h"
#include "platform/core/engine.h"

namespace audio {

class AnswerCheer : public platform::Behaviour<AnswerCheer> {
  public:
    platform::SceneObject* star = nullptr;  // set in the scene; hidden between cheers
    double showSeconds = 1.1;

    void OnCorrectAnswer(const platform::Message& m);

  protected:
    void onStart() override;
    void onDisable() override;

  private:
    platform::Routine cheer();
};

}  // namespace audio
