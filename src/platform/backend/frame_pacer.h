// When a window's loop wakes and how many whole game steps it runs then. The game clock moves in
// steps of one frame period on a wall-clock grid; between wakes the loop sleeps, and on waking
// it runs every step whose time has come, so a routine or a timer fires at the step it would
// have fired at. It sleeps until the next step something asked for (Engine::nextWake), at most
// kMaxSleepSteps; an event wakes it at once. A picture that changed without being asked for
// (something moving that did not say so) gets the next step too, so motion nobody announced
// still runs at the full rate once it has started.
#pragma once

namespace platform {

class FramePacer {
  public:
    // A still screen wakes about four times a second: what nobody announced (a text set from an
    // update, a download arriving) shows at most that late.
    static constexpr int kMaxSleepSteps = 8;
    // A stall (the machine busy, a debugger) is not a leap in the game: at most this many
    // steps are caught up, the rest of the time is dropped.
    static constexpr int kMaxCatchUp = 8;

    explicit FramePacer(double period) : period_(period) {}
    void setPeriod(double period) { period_ = period; }

    // The steps due at wall time `now` (seconds): those whose time has come, at most
    // kMaxCatchUp; one at once after an event that came before the next step's time, unless
    // the game is a step ahead already.
    int due(double now, bool event);
    // After the steps: the game time reached, the engine's next wake (game time), whether the
    // picture changed, whether the game is paused (its time stands still, nothing is due).
    void ran(int steps, double gameTime, double nextWake, bool changed, bool paused);
    // The wall time the loop sleeps until, unless an event comes first.
    double wakeTime() const { return next_ + (sleepSteps_ - 1) * period_; }
    double nextStep() const { return next_; }
    // Cap the sleep at one step (controllers are polled, they send no wake-up).
    void setPolling(bool on) { polling_ = on; }

  private:
    double period_;
    double next_ = 0;  // wall time of the next step on the grid
    bool started_ = false;
    int sleepSteps_ = 1;  // steps from next_ to the wake
    double asked_ = 0;    // game time of the wake asked for before these steps
    bool polling_ = false;
};

}  // namespace platform
