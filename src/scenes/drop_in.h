// Entrance motion for a screen's pictures: the object falls in from above with a springy
// landing when its scene starts, after an optional delay.
#pragma once

#include "platform/core/engine.h"

namespace scenes {

class DropIn : public platform::Behaviour<DropIn> {
  public:
    DropIn() = default;
    DropIn(float delay, float height = 6, float duration = 0.9f)
        : delay(delay), height(height), duration(duration) {}
    float delay = 0;
    float height = 6;  // world units above its place
    float duration = 0.9f;

  protected:
    void onStart() override;

  private:
    platform::Routine run();
};

}  // namespace scenes
