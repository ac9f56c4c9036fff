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
    // The largest window this display can give the game (its desktop at full screen, the
    // largest of them with several), logical pixels and density; never smaller than the window
    // now. Pictures kept for a window that may grow are kept for this one. Headless, the
    // offscreen target's size.
    static int largestWidth();
    static int largestHeight();
    static float largestDensity();
    // Raised after the size or density changed. Subscribers unsubscribe in their disable.
    static Event& resized();

    // Full screen (F11, the grown-ups' page). Headless there is no window: the wish is kept.
    static bool fullScreen();
    static void setFullScreen(bool on);

    // Backend: the window (or offscreen target) now has this logical size and density.
    static void setSize(int width, int height, float pixelDensity = 1.f);
    // Backend (and tests): the largest window of the display (0 x 0: none known).
    static void setLargest(int width, int height, float pixelDensity = 1.f);
    // Backend: switches the window; it reports the state it reached.
    static void setFullScreenHandler(std::function<bool(bool)> handler);
};

}  // namespace platform
