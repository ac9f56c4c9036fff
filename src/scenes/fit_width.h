// Keeps a label within a width: when its text changes, the font shrinks just enough to fit
// (and grows back to its own size for shorter texts). Long questions stay on one line.
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace scenes {

class FitWidth : public platform::Behaviour<FitWidth> {
  public:
    FitWidth() = default;
    explicit FitWidth(float maxWidth) : maxWidth(maxWidth) {}
    float maxWidth = 7;  // world units

  protected:
    void onStart() override;
    void onLateUpdate() override;

  private:
    void fit();
    float baseSize_ = 0;
    std::string fitted_;
    bool hasFitted_ = false;
};

}  // namespace scenes
