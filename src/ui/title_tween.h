// Drops its object (a screen's title) in from high above its place with a springy landing
// when its scene starts; with calm motion the title fades in instead. Nothing per frame.
#pragma once

#include "platform/core/engine.h"

namespace ui {

class TitleTween : public platform::Behaviour<TitleTween> {
  public:
    static constexpr float kFromY = 14;  // world units: above the top of any window shape
    static constexpr float kSeconds = 1;

  protected:
    void onStart() override;
};

}  // namespace ui
