// The game scene's binding of the question counter. It steps when a question starts, so the
// counter reads the number of the question being asked (1/5 to 5/5), and takes its last step
// when the fifth question is answered right: the sticker scene then follows that answer's
// celebration, before the activity hands back for a sixth question.
#pragma once

#include "platform/core/bus.h"
#include "platform/core/engine.h"

namespace app {
class GameDecider;
}
namespace games {
class Counting;
}

namespace scenes {

class ScoreBinding : public platform::Behaviour<ScoreBinding> {
  public:
    // Set by the scene: the loop (which activity is asking) and the counting activity, whose
    // right answer is the touch on its last parrot (its praise comes a second later, and its
    // hand-back 2 s after the praise, so stepping on the praise would race the hand-back).
    app::GameDecider* decider = nullptr;
    games::Counting* counting = nullptr;

    static constexpr int kSeries = 5;

    void OnQuestionFired();
    void OnCorrectAnswer(const platform::Message& m);
    void OnParticle(const platform::Message& m);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    bool countingAsks() const;
    void seriesAnswered();
};

}  // namespace scenes
