// The window's size as game code sees it: logical pixels (what the pointer reports), plus the
// pixel density of a high-DPI display. Headless runs report the offscreen target's size.
// The backend sets the size; resized() is raised after every change, on the main thread.
#pragma once

#include <functional>

#include "platform/core/event.h"

namespace platform {

class Screen {
  public:
    static constexpr int kDesignWidth = 1024;
    static constexpr int kDesignHeight = 768;

    static int width();  // logical pixels
    static int height();
    static float pixelDensity();  // output pixels per logical pixel (2 on a retina display)
    static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
    // Raised after the size or density changed. Subscribers unsubscribe in their disable.
    static Event& resized();

    // Full screen (F11, the grown-ups' page). Headless there is no window: the wish is kept.
    static bool fullScreen();
    static void setFullScreen(bool on);

    // Backend: the window (or offscreen target) now has this logical size and density.
    static void setSize(int width, int height, float pixelDensity = 1.f);
    // Backend: switches the window; it reports the state it reached.
    static void setFullScreenHandler(std::function<bool(bool)> handler);
};

}  // namespace platform
