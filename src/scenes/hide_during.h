// Hides one object while another is shown: the parrot mascot steps away while the counting
// board asks the child to count parrots, so it is never counted (or tapped) by mistake.
#pragma once

#include "platform/core/engine.h"

namespace scenes {

class HideDuring : public platform::Behaviour<HideDuring> {
  public:
    platform::SceneObject* board = nullptr;   // while this is shown...
    platform::SceneObject* target = nullptr;  // ...this is hidden

  protected:
    void onLateUpdate() override;
};

}  // namespace scenes
