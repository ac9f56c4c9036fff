// Keeps a label within a width in every language: when what it shows changes (its text, or the
// language), the font shrinks just enough to fit, and grows back to its own size for shorter
// texts. It never shrinks below a readable size (24 px on the 1024x768 design, or the label's
// own size if that is smaller); a text still too wide then wraps onto more lines. A hidden
// label is fitted too when its part's textures are made ahead (Renderer::makeAhead).
#pragma once

#include <string>

#include "platform/core/engine.h"
#include "platform/media/view_layout.h"

namespace scenes {

class FitWidth : public platform::Behaviour<FitWidth>, public platform::ViewLayout {
  public:
    static constexpr float kReadable = 0.24f;  // world units: 24 px on the design

    FitWidth() = default;
    explicit FitWidth(float maxWidth) : maxWidth(maxWidth) {}
    float maxWidth = 7;  // world units

    // Fits now (a builder or a test that measures before the first frame).
    void fit();
    void layOut() override { fit(); }

  protected:
    void onStart() override;
    void onLateUpdate() override;

  private:
    float baseSize_ = 0;
    std::string fitted_;
    bool hasFitted_ = false;
};

}  // namespace scenes
