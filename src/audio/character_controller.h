// The mascot's reactions: a happy "Yes" on a right answer, a head-shaking "No" on a wrong one.
// The animation goes back to "Idle" by itself.
#pragma once

#include "platform/core/bus.h"
#include "platform/core/engine.h"
#include "platform/media/animator.h"

namespace audio {

class CharacterController : public platform::Behaviour<CharacterController> {
  public:
    platform::SceneObject* character = nullptr;  // carries the Animator
    platform::Animator* anim = nullptr;

    void OnCorrectAnswer(const platform::Message& m);
    void OnWrongAnswer(const platform::Message& m);

  protected:
    void onStart() override;
    void onDisable() override;
};

}  // namespace audio
