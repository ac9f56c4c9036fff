// The game scene's binding of the question counter. It steps when a question starts, so the
// counter reads the number of the question being asked (1/5 to 5/5), and takes its last step
// when the fifth question is answered right: the sticker scene then follows that answer's
// celebration, before the activity hands back for a sixth question. That answer's question is
// finished all the same: when the sticker scene comes before the activity's own QUESTIONOVER
// (its clean-up takes longer than the 2 s), the binding sends it, so every finished question
// is counted once toward the next full-screen ad.
#pragma once

#include "platform/core/bus.h"
#include "platform/core/engine.h"

namespace app {
class GameDecider;
struct ActivityDescriptor;
}  // namespace app

namespace scenes {

class ScoreBinding : public platform::Behaviour<ScoreBinding> {
  public:
    // Set by the scene: the loop, which knows the activity asking and its entry in the list
    // (an activity whose praise comes late says through its rightAnswerOnBurst hook which
    // burst was its right answer).
    app::GameDecider* decider = nullptr;

    void OnQuestionFired();
    void OnCorrectAnswer(const platform::Message& m);
    void OnParticle(const platform::Message& m);
    void OnQuestionOver(const platform::Message& m);
    void OnSeriesOver();

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    const app::ActivityDescriptor* asking() const;
    void seriesAnswered();
    bool overOwed_ = false;  // the fifth question is answered and its QUESTIONOVER not yet sent
};

}  // namespace scenes
