// Tells a holder of pictures when the window's drawing size has changed and then held still
// for a moment: the time to measure its pictures again. A window edge dragged across the screen
// sends a new size every frame; waiting for it to settle makes the whole drag one growth,
// decoded for once, at the size it ends at.
#pragma once

namespace platform {

class ResizeSettle {
  public:
    static constexpr double kSeconds = 0.3;

    // The size now is the one measured for.
    void measured();
    // Each frame, with the game time: true once after each change, when it has held still.
    bool settled(double now);

  private:
    int w_ = 0, h_ = 0;
    float density_ = 0;
    double changedAt_ = -1;  // -1: nothing waiting
};

}  // namespace platform
