// Keeps an overlay whole at any window shape: scales its object so that a design-size
// rectangle (the 1024x768 screen, 10.24x7.68 units) fits inside what the camera shows, and
// stretches an optional backdrop over the whole view, so nothing behind it shows or is hit.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/media/view_layout.h"

namespace platform {
class LayoutRect;
}

namespace scenes {

class FitView : public platform::Behaviour<FitView>, public platform::ViewLayout {
  public:
    platform::Vec2 designSize{10.24f, 7.68f};
    platform::LayoutRect* backdrop = nullptr;  // a child whose rectangle should cover the view

    // A hidden overlay is fitted too, so its rasters are made ahead at the size it shows at.
    void layOut() override { fit(); }

  protected:
    void onEnable() override;
    void onLateUpdate() override;

  private:
    void fit();
    platform::Vec2 fittedView_{};
    platform::LayoutRect* fittedBackdrop_ = nullptr;  // a backdrop set later is fitted too
};

}  // namespace scenes
