// Calm motion, for children whom movement overwhelms (the grown-ups' "calm" switch): punches
// and shakes keep their length and their onComplete but move nothing, particle bursts (the
// confetti) are not shown, and a screen's title fades in where it would drop.
#pragma once

namespace platform {

class CalmMotion {
  public:
    static bool on();
    static void set(bool calm);
};

}  // namespace platform
